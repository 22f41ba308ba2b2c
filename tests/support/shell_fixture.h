#pragma once
// The whole game (menu, progress, coins, lives, result panels) in a world of its own, in a
// player's folder prepared as asked, with an autoplayer to press its buttons and play.
#include <functional>
#include <memory>

#include "app/autoplay.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "support/test_world.h"
#include "ui/hud/level_hud.h"

namespace testing_support {

struct ShellWorld {
  explicit ShellWorld(const TempDir& dir, const std::function<void(carpool::SaveData&)>& prepare = {},
                      engine::Vec2 screen = {540, 960}) {
    world = MakeWorld(dir.Path());
    if (prepare) {
      prepare(carpool::SaveData::Instance(*world));
      carpool::SaveSystem::SaveProgress(*world);
    }
    carpool::BuildGameScene(*world, {ShippedAssets(), dir.Path(), true});
    refs = &world->Service<carpool::SceneRefs>();
    refs->hud->SetScreen(screen);  // the interface and the board's taps on one screen
    shell = &refs->shell;
    player = std::make_unique<carpool::AutoPlayer>(*world);
  }
  ~ShellWorld() {
    if (!world->HasQuit()) world->Quit();
  }
  ShellWorld(const ShellWorld&) = delete;
  ShellWorld& operator=(const ShellWorld&) = delete;

  std::unique_ptr<engine::World> world;
  carpool::SceneRefs* refs = nullptr;
  carpool::ShellRefs* shell = nullptr;
  std::unique_ptr<carpool::AutoPlayer> player;
};

}  // namespace testing_support
