/*
 * Creates the managers of levels, coins, lives, habitats and profile under one node, wires them
 * together with plain pointers, then builds the screens and connects the first start's privacy
 * step to them. The order counts: the UiManager exists before the managers that point to it, and
 * the panels can be looked up only once BuildScreens has run. The world must already hold the
 * booster system and the passenger sort.
 */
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
#include "engine/ui/image.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/scene_reload.h"
#include "meta/habitats/habitat_manager.h"
#include "meta/profile/profile_manager.h"
#include "persistence/save_record/save_data.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/gdpr_loading.h"
#include "ui/screens/loading_manager.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/privacy_dialog.h"
#include "ui/screens/privacy_panel.h"
#include "app/service_settings.h"
#include "frame/account/login_handler.h"
#include "frame/managers/game_data.h"
#include "services/account/account.h"

namespace carpool {
namespace {

// The privacy policy's page unless "services.json" names another.
constexpr const char* kPrivacyPolicyUrl = "https://carpool.example/privacy";

// The wallet that booster purchases are paid from in the whole game.
class CurrencyPurse : public engine::Component, public BoosterPurse {
 public:
  // Keeps no balance of its own; both calls go to the CurrencyManager, so boosters and the rest of
  // the game spend the same coins.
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
  // The booster system gets a bare pointer; the purse itself is a component of the boosters' node.
  boostersSystem.purse = &boosters->AddComponent<CurrencyPurse>();
  // Points into the save record instead of copying it, so a change of stock is a change of the
  // record.
  boostersSystem.stock = &SaveData::Instance(world).BoostersAmount;
  boostersSystem.debugBuild = ui.debugBuild;
  auto& sparkle = boosters->AddComponent<CartGiveCoins>();
  // Copied as it is now, so the maker's exit area has to be set before this function is called.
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
  // The menu is looked up at the press, not here, so mainMenuUI may still be filled in after this
  // line.
  habitats.pressLevelButton = [&ui] { ui.mainMenuUI->LevelButtonPressed(); };
  world.RegisterInstance(&habitats);
  auto& profile = managers->CreateChild("ProfileManager")->AddComponent<ProfileManager>();
  profile.profileData = ProfileData::Load(world);
  world.RegisterInstance(&profile);

  // The account and the first start's privacy step.
  auto& login = managers->CreateChild("LoginHandler")->AddComponent<LoginHandler>();
  const ServiceEndpoints& endpoints = world.Service<ServiceEndpoints>();
  login.dummyDeviceId = endpoints.accountTestDeviceId;
  login.privacyPolicyUrl = endpoints.privacyPolicyUrl.empty() ? kPrivacyPolicyUrl : endpoints.privacyPolicyUrl;
  // Without game settings the login handler keeps its default version.
  if (const GameSetting* setting = GameSetting::Instance(world)) login.appVersion = setting->version;

  BuildScreens(world, ui, hud, world.Service<SceneAssets>().gameData);
  auto& privacy = ui.Find<PrivacyPanel>();
  login.privacyCanvas = privacy.privacyCanvas;
  login.privacyPanel = privacy.privacyPanel;
  login.noConnectionPanel = privacy.noConnectionPanel;
  auto& dialog = ui.Find<PrivacyAndGDPRDialog>();
  // Taken from the login handler, where the fallback is already applied, so both lead to the same
  // page.
  dialog.privacyPolicyUrl = login.privacyPolicyUrl;
  auto& loading = ui.Find<LoadingManager>();
  auto& firstStart = loading.GetNode().AddComponent<GDPRLoading>();
  firstStart.splashScreen = loading.splashScreen;
  // A splash without a background is allowed and passes on null.
  firstStart.loadingBg = loading.loadingBg ? &loading.loadingBg->GetNode() : nullptr;
  firstStart.ui = &ui;
  firstStart.dialog = &dialog;
  firstStart.login = &login;
  // Decided before the UiManager is handed over for starting below.
  ui.waitForFirstStart = GDPRLoading::Needed(world, world.Service<Account>().IsConfigured());
  world.RegisterInstance(&firstStart);
  // Appended behind what the caller already listed. The UiManager comes last, after the login,
  // levels and coins. Keep this sequence when adding a manager.
  startOrder.insert(startOrder.end(), {&login, &levels, &currency, &ui});
}

}  // namespace carpool
