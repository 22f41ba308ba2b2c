#include "app/interface_scene.h"

#include "app/scene.h"
#include "board/construction/level_maker.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "economy/outcome/cart_give_coins.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "frame/level_progression/level_manager.h"
#include "persistence/save_record/save_data.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"

namespace carpool {

void BuildInterface(engine::World& world, LevelMaker& maker, LevelHud& hud, engine::Node* managers, std::vector<SingletonBase*>& startOrder) {
  auto& levels = managers->CreateChild("LevelManager")->AddComponent<LevelManager>();
  auto& currency = managers->CreateChild("CurrencyManager")->AddComponent<CurrencyManager>();
  auto& ui = managers->CreateChild("UiManager")->AddComponent<UiManager>();
#ifndef NDEBUG
  ui.debugBuild = true;
#endif
  engine::Node* boosters = managers->CreateChild("Boosters");
  auto& sort = boosters->AddComponent<PassengersSort>();
  world.RegisterInstance(&sort);
  sort.boostParticle = &boosters->AddComponent<engine::ParticleEffect>(5.0f);
  auto& sparkle = boosters->AddComponent<CartGiveCoins>();
  sparkle.exitArea = maker.exitArea;
  auto& lives = managers->CreateChild("LivesManager")->AddComponent<LivesManager>();
  // The count the player left with shows from the start.
  lives.currentLives = SaveData::Instance(world).CurrentLives;
  levels.levelBoard = &maker;
  levels.passengersSort = &sort;
  levels.lives = &lives;
  levels.screens = &ui;

  BuildScreens(world, ui, hud, world.Service<SceneAssets>().gameData);
  startOrder.insert(startOrder.end(), {&levels, &currency, &ui});
}

}  // namespace carpool
