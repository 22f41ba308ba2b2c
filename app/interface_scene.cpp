#include "app/interface_scene.h"

#include "app/scene.h"
#include "board/construction/level_maker.h"
#include "boosters/boosters_system.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "economy/outcome/cart_give_coins.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/scene_reload.h"
#include "meta/habitats/habitat_manager.h"
#include "meta/profile/profile_manager.h"
#include "persistence/save_record/save_data.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/main_menu_ui.h"

namespace carpool {
namespace {

// The wallet that booster purchases are paid from in the whole game.
class CurrencyPurse : public engine::Component, public BoosterPurse {
 public:
  bool HasCash(float amount) const override { return GetWorld().Require<CurrencyManager>().HasCash(amount); }
  void RemoveCash(float amount) override { GetWorld().Require<CurrencyManager>().RemoveCash(amount); }
};

}  // namespace

void BuildInterface(engine::World& world, LevelMaker& maker, LevelHud& hud, engine::Node* managers, std::vector<SingletonBase*>& startOrder) {
  auto& levels = managers->CreateChild("LevelManager")->AddComponent<LevelManager>();
  auto& currency = managers->CreateChild("CurrencyManager")->AddComponent<CurrencyManager>();
  auto& ui = managers->CreateChild("UiManager")->AddComponent<UiManager>();
  ui.debugBuild = world.Service<DebugTools>().enabled;
  auto& sort = world.Require<PassengersSort>();
  engine::Node* boosters = &sort.GetNode();
  // Boosters are bought with the player's coins and kept in the player's record.
  auto& boostersSystem = world.Require<BoostersSystem>();
  boostersSystem.purse = &boosters->AddComponent<CurrencyPurse>();
  boostersSystem.stock = &SaveData::Instance(world).BoostersAmount;
  boostersSystem.debugBuild = ui.debugBuild;
  auto& sparkle = boosters->AddComponent<CartGiveCoins>();
  sparkle.exitArea = maker.exitArea;
  auto& lives = managers->CreateChild("LivesManager")->AddComponent<LivesManager>();
  // The count the player left with shows from the start.
  lives.currentLives = SaveData::Instance(world).CurrentLives;
  levels.levelBoard = &maker;
  levels.passengersSort = &sort;
  levels.lives = &lives;
  levels.screens = &ui;
  // The habitats: stars won in levels build them.
  auto& habitats = managers->CreateChild("HabitatManager")->AddComponent<HabitatManager>();
  habitats.habitatData = LoadHabitats(world);
  habitats.screens = &ui;
  habitats.starReward = world.Service<SceneAssets>().gameData.StarReward();
  habitats.pressLevelButton = [&ui] { ui.mainMenuUI->LevelButtonPressed(); };
  world.RegisterInstance(&habitats);
  auto& profile = managers->CreateChild("ProfileManager")->AddComponent<ProfileManager>();
  profile.profileData = ProfileData::Load(world);
  world.RegisterInstance(&profile);

  BuildScreens(world, ui, hud, world.Service<SceneAssets>().gameData);
  startOrder.insert(startOrder.end(), {&levels, &currency, &ui});
}

}  // namespace carpool
