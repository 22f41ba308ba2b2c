// The interface's cost per frame: laying out and listing what the main menu and the won
// panel draw (the whole shell is in the scene), a frame of the game with the shell, and the
// booster bar's look at the boosters in a level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/autoplay.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/boosters_bar.h"
#include "ui/screens/main_menu_ui.h"

namespace {

struct ShellGame {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "carpool-bench-interface";
  std::unique_ptr<engine::World> world;
  std::unique_ptr<carpool::AutoPlayer> player;

  explicit ShellGame(int levelsToWin) {
    std::filesystem::remove_all(dir);
    world = std::make_unique<engine::World>(engine::WorldOptions{.seed = 3, .logToStderr = false});
    carpool::BuildGameScene(*world, {CARPOOL_SOURCE_ASSETS, dir, true});
    world->Require<carpool::LevelHud>().SetScreen({540, 960});
    player = std::make_unique<carpool::AutoPlayer>(*world);
    if (levelsToWin > 0) player->Play(levelsToWin, [](const std::string&) {}, nullptr);
    player->Wait(2.5);
  }
  ~ShellGame() {
    player.reset();
    world.reset();
    std::filesystem::remove_all(dir);
  }
  engine::Canvas& Canvas() { return *world->Require<carpool::LevelHud>().canvas; }
};

// The main menu of a returning player: backdrop, bars, play button.
void BM_MainMenuDrawList(benchmark::State& state) {
  ShellGame game(1);
  engine::UiDrawList list;
  for (auto _ : state) {
    game.Canvas().BuildDrawList(list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = static_cast<double>(list.quads.size());
}
BENCHMARK(BM_MainMenuDrawList)->Unit(benchmark::kMicrosecond);

// One frame of the whole game at rest in the main menu: every manager, animation and the interface.
void BM_MenuFrame(benchmark::State& state) {
  ShellGame game(1);
  for (auto _ : state) game.world->Step(1.0f / 60.0f);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// The booster bar's per-frame look at the boosters during a level (level 3: the bar is up),
// with nothing changing: its badges, prices and offer as they stand.
void BM_BoosterBarUpdate(benchmark::State& state) {
  ShellGame game(2);
  game.player->Press(carpool::Screen<carpool::MainMenuUI>(*game.world).playButton);
  game.player->WaitForBoard();
  carpool::BoostersView& view = *carpool::Screen<carpool::BottomBoostersUi>(*game.world).view;
  for (auto _ : state) view.Update(1.0f / 60.0f);
}
BENCHMARK(BM_BoosterBarUpdate)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
