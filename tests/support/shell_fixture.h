#pragma once
// The whole game (menu, progress, coins, lives, result panels) in a world of its own, in a
// player's folder prepared as asked, with an autoplayer to press its buttons and play.
#include <functional>
#include <memory>

#include "app/autoplay.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "frame/level_progression/level_manager.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "support/test_world.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/level_complete.h"
#include "ui/screens/level_fail.h"
#include "ui/screens/loading_manager.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/more_lives.h"
#include "ui/screens/top_bar.h"

namespace testing_support {

// A first start in `dataDir` on which the player agrees to the privacy terms by tapping, then
// leaves at once (before level 1 begins, before any save point): the next start there is a
// returning player's.
inline void AgreeOnAFirstStart(const std::filesystem::path& dataDir, const std::filesystem::path& assets = ShippedAssets()) {
  auto world = MakeWorld(dataDir, assets);
  carpool::SceneSetup setup{assets, dataDir, true};
  carpool::BuildGameScene(*world, setup);
  world->Require<carpool::LevelHud>().SetScreen({540, 960});
  carpool::AutoPlayer(*world).AcceptConsent();
}

struct ShellWorld {
  explicit ShellWorld(const TempDir& dir, const std::function<void(carpool::SaveData&)>& prepare = {},
                      engine::Vec2 screen = {540, 960}, const std::filesystem::path& assets = ShippedAssets(),
                      carpool::LocalAdSettings ads = {}, carpool::LocalStoreSettings store = {}, bool debugMenu = false)
      : ShellWorld(dir.Path(), prepare, screen, assets, ads, store, debugMenu) {}
  // The player's data in `dataDir`, which need not be a folder that can be written. The cheat
  // menu and the debug settings are there with `debugMenu` only, whatever the build.
  explicit ShellWorld(const std::filesystem::path& dataDir, const std::function<void(carpool::SaveData&)>& prepare = {},
                      engine::Vec2 screen = {540, 960}, const std::filesystem::path& assets = ShippedAssets(),
                      carpool::LocalAdSettings ads = {}, carpool::LocalStoreSettings store = {}, bool debugMenu = false) {
    // The player agreed to the privacy terms on an earlier start, so this one begins as every
    // start after the first does.
    AgreeOnAFirstStart(dataDir, assets);
    world = MakeWorld(dataDir, assets);
    if (prepare) {
      prepare(carpool::SaveData::Instance(*world));
      carpool::SaveSystem::SaveProgress(*world);
    }
    carpool::SceneSetup setup{assets, dataDir, true};
    setup.ads = ads;  // our own ad network: fills every video unless told otherwise
    setup.store = store;
    setup.debugMenu = debugMenu;
    carpool::BuildGameScene(*world, setup);
    world->Require<carpool::LevelHud>().SetScreen(screen);  // the interface and the board's taps on one screen
    player = std::make_unique<carpool::AutoPlayer>(*world);
    // A folder that could not keep the agreement asks again.
    player->AcceptConsent();
  }
  ~ShellWorld() {
    if (!world->HasQuit()) world->Quit();
  }
  ShellWorld(const ShellWorld&) = delete;
  ShellWorld& operator=(const ShellWorld&) = delete;

  // The managers, and the screens whose buttons the tests press.
  carpool::UiManager& Ui() const { return world->Require<carpool::UiManager>(); }
  carpool::LevelManager& Levels() const { return world->Require<carpool::LevelManager>(); }
  carpool::CurrencyManager& Currency() const { return world->Require<carpool::CurrencyManager>(); }
  carpool::LivesManager& Lives() const { return world->Require<carpool::LivesManager>(); }
  carpool::PassengersSort& Sort() const { return world->Require<carpool::PassengersSort>(); }
  carpool::MainMenuUI& Menu() const { return carpool::Screen<carpool::MainMenuUI>(*world); }
  carpool::TopBar& Bar() const { return carpool::Screen<carpool::TopBar>(*world); }
  carpool::LevelComplete& Complete() const { return carpool::Screen<carpool::LevelComplete>(*world); }
  carpool::LevelFail& Fail() const { return carpool::Screen<carpool::LevelFail>(*world); }
  carpool::MoreLives& MoreLivesPopup() const { return carpool::Screen<carpool::MoreLives>(*world); }
  carpool::LoadingManager& Loading() const { return carpool::Screen<carpool::LoadingManager>(*world); }

  std::unique_ptr<engine::World> world;
  std::unique_ptr<carpool::AutoPlayer> player;
};

}  // namespace testing_support
