// Whole frames as the player gets them: game logic, drawing and reading the picture
// back, for the largest shipped level at 540x960 and 1080x2340 on the offscreen driver;
// beside them, the least a program can do to draw as many lit boxes and read them back.
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/board_session.h"
#include "app/front_end.h"
#include "app/scene.h"
#include "bench/minimal_lit_boxes.h"
#include "board/construction/level_maker.h"
#include "board/level_file/level_lookup.h"
#include "board/vehicles/bus_movement.h"
#include "boosters/vip_space/vip_space.h"
#include "boosters/boosters_system.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_app.h"
#include "engine/platform/image_file.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_system.h"
#include "engine/storage/storage.h"
#include "frame/managers/actions.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/boosters_bar.h"

namespace {

// The shipped level with the longest file.
int LargestShippedLevel() {
  int best = 1;
  uintmax_t size = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CARPOOL_SOURCE_ASSETS) / "Levels", ec)) {
    const auto number = carpool::LevelNumberFromName(entry.path().stem().string());
    if (!number || entry.file_size() <= size) continue;
    size = entry.file_size();
    best = *number;
  }
  return best;
}

// The two frame sizes: a small phone's and a tall one's.
engine::Vec2 FrameSize(int64_t which) { return which ? engine::Vec2{1080, 2340} : engine::Vec2{540, 960}; }

// Opens the hidden window the frame is drawn into; says why in the benchmark's report when it cannot.
bool OpenOffscreen(benchmark::State& state, carpool::FrontEnd& frontEnd, int samples, engine::Vec2 size) {
  frontEnd.SetSamples(samples);
  std::string error;
  if (frontEnd.Open(size, true, &error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// Meshes the largest shipped level draws at rest, for the yardstick to draw as many.
size_t g_levelDraws = 0;

// Builds the largest shipped level on the offscreen driver at `size`, lets it come to rest and
// hands it to `run`; says why in the benchmark's report when the window cannot open.
template <class Run>
void OnLargestLevel(benchmark::State& state, const char* folder, int samples, engine::Vec2 size, Run run) {
  engine::SdlApp::UseOffscreenDriver();
  const auto dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::remove_all(dir);
  {
    engine::World world(engine::WorldOptions{.seed = 1, .logToStderr = false});
    carpool::BuildGameScene(world, {CARPOOL_SOURCE_ASSETS, dir});
    carpool::FrontEnd frontEnd(world);
    if (OpenOffscreen(state, frontEnd, samples, size)) {
      carpool::BoardSession session(world);
      session.Build(carpool::LoadLevelText(world, LargestShippedLevel()));
      session.StepUntilIdle();
      run(world, frontEnd, session);
    }
  }
  std::filesystem::remove_all(dir);
}

// Frames each run of a moving board lasts: four taps, so frames where something moves and
// frames at rest come in the share a player's do, whatever the speed of the machine.
constexpr int kMovingFrames = 240;

// One step of game time with the board kept moving: a tap every second.
void StepMoving(engine::World& world, carpool::BoardSession& session, int& frame, int& next) {
  if (++frame % 60 == 0)
    if (auto* bus = session.Vehicle(next++)) bus->Clicked();
  world.Step(1.0f / 60.0f);
}

// What share of the frames started from the kept picture of the still parts, and what share
// drew that picture anew first.
void StillCounters(benchmark::State& state, const engine::StillPartsCounts& counts) {
  const double frames = counts.frames > 0 ? static_cast<double>(counts.frames) : 1;
  state.counters["kept"] = static_cast<double>(counts.fromKept) / frames;
  state.counters["redrawn"] = static_cast<double>(counts.redrawn) / frames;
  state.counters["moving_area"] = counts.fromKept > 0 ? counts.drawnOver / static_cast<double>(counts.fromKept) : 0;
}

void BM_WholeFrame(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const bool helicopter = state.range(1) != 0;
  OnLargestLevel(state, "carpool-bench-frame", samples, FrameSize(state.range(2)),
                 [&](engine::World& world, carpool::FrontEnd& frontEnd, carpool::BoardSession& session) {
    // Every frame drawn whole, as one that must draw the kept picture of the still parts anew costs.
    if (state.range(3) == 0) frontEnd.Renderer().SetKeepStillParts(false);
    // The VIP booster used: the helicopter flies in and hovers, rotors turning, waiting for a choice.
    if (helicopter) {
      world.Service<carpool::Actions>().UseVipSpace.Raise();
      if (!world.Require<carpool::VipSpace>().IsVipBoosterActive()) {
        state.SkipWithError("the helicopter did not come");
        return;
      }
    }
    std::vector<uint8_t> pixels;
    int w = 0, h = 0, frame = 0, next = 1;
    frontEnd.Render();
    if (!helicopter) g_levelDraws = frontEnd.Renderer().DrawCount();
    for (auto _ : state) {
      StepMoving(world, session, frame, next);
      frontEnd.Render();
      frontEnd.Renderer().ReadPixels(pixels, w, h);
      benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["samples"] = frontEnd.Renderer().Samples();
    state.counters["draws"] = static_cast<double>(frontEnd.Renderer().DrawCount());
    StillCounters(state, frontEnd.Renderer().StillParts());
  });
}
// The arguments: the multisampling (0 as fast as it goes, 4 as a GPU's window draws, -1 what
// the renderer affords, as the window now asks), whether the VIP helicopter is on screen, the
// frame size (0: 540x960, 1: 1080x2340), and whether a CPU rasteriser may start from the kept
// picture of the still parts (1, as the game does) or draws every frame whole (0).
BENCHMARK(BM_WholeFrame)
    ->ArgNames({"samples", "helicopter", "tall", "kept"})
    ->Args({0, 0, 0, 1})
    ->Args({0, 0, 0, 0})
    ->Args({engine::kRendererSamples, 0, 0, 1})
    ->Args({0, 0, 1, 1})
    ->Args({0, 0, 1, 0})
    ->Args({engine::kRendererSamples, 0, 1, 1})
    ->Iterations(kMovingFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Multisampled, every frame is drawn whole: any number of frames tells its cost.
BENCHMARK(BM_WholeFrame)
    ->ArgNames({"samples", "helicopter", "tall", "kept"})
    ->Args({4, 0, 0, 1})
    ->Args({4, 1, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The window's whole frame: game logic, drawing, the copy into the window and the swap, for the
// plain frame and the smoothed one a software renderer's window gets. The swap of the offscreen
// driver's surface does not wait for the drawing, so glFinish stands for the display taking it.
void BM_WindowFrame(benchmark::State& state) {
  OnLargestLevel(state, "carpool-bench-window", static_cast<int>(state.range(0)), FrameSize(state.range(1)),
                 [&](engine::World& world, carpool::FrontEnd& frontEnd, carpool::BoardSession& session) {
    int frame = 0, next = 1;
    for (auto _ : state) {
      StepMoving(world, session, frame, next);
      frontEnd.Render();
      frontEnd.Present();
      glFinish();
    }
    state.counters["samples"] = frontEnd.Renderer().Samples();
    StillCounters(state, frontEnd.Renderer().StillParts());
  });
}
// The arguments: the multisampling (0 plain, 1 the edge filter) and the frame size (0: 540x960, 1: 1080x2340).
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"samples", "tall"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(kMovingFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The yardstick: as many lit boxes as the level draws (after BM_WholeFrame has counted them),
// at the same size, read back every frame.
void BM_MinimalLitBoxes(benchmark::State& state) {
  const engine::Vec2 size = FrameSize(state.range(0));
  const int boxes = g_levelDraws ? static_cast<int>(g_levelDraws) : 1000;
  bench_support::MinimalLitBoxes program;
  std::string error;
  if (!program.Open(static_cast<int>(size.x), static_cast<int>(size.y), boxes, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(program.Frame().data());
  state.counters["draws"] = boxes;
  if (const char* keep = std::getenv("CARPOOL_KEEP_PICTURE")) {
    std::vector<uint8_t> rgba = program.Frame();  // bottom row first: the picture stands on its head
    engine::WritePng(keep, rgba, static_cast<int>(size.x), static_cast<int>(size.y), nullptr);
  }
}
BENCHMARK(BM_MinimalLitBoxes)->ArgName("tall")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing the level's picture as a PNG, as --screenshot does (argument: stb's own defaults,
// compression level 8 with every filter tried on every row, against the game's choice).
void BM_SavePicture(benchmark::State& state) {
  const engine::Vec2 size = FrameSize(state.range(0));
  const bool stbDefaults = state.range(1) != 0;
  engine::SdlApp::UseOffscreenDriver();
  const auto dir = std::filesystem::temp_directory_path() / "carpool-bench-picture";
  std::filesystem::remove_all(dir);
  {
    engine::World world(engine::WorldOptions{.seed = 1, .logToStderr = false});
    carpool::BuildGameScene(world, {CARPOOL_SOURCE_ASSETS, dir});
    carpool::FrontEnd frontEnd(world);
    if (!OpenOffscreen(state, frontEnd, 0, size)) return;
    carpool::BoardSession session(world);
    session.Build(carpool::LoadLevelText(world, LargestShippedLevel()));
    session.StepUntilIdle();
    frontEnd.Render();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    frontEnd.Renderer().ReadPixels(pixels, w, h);
    const std::string path = (dir / "picture.png").string();
    for (auto _ : state) {
      if (stbDefaults) {
        stbi_write_png_compression_level = 8;
        stbi_write_force_png_filter = -1;
        stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
      } else {
        engine::WritePng(path, pixels, w, h, nullptr);
      }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavePicture)->ArgNames({"tall", "stb_defaults"})->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same level in the whole game, the booster bar on screen over it and a shuffle
// re-dealing the lot every four seconds.
void BM_WholeFrameWithBoosters(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  engine::SdlApp::UseOffscreenDriver();
  const auto dir = std::filesystem::temp_directory_path() / "carpool-bench-frame-boosters";
  std::filesystem::remove_all(dir);
  {
    engine::World world(engine::WorldOptions{.seed = 1, .logToStderr = false});
    carpool::BuildGameScene(world, {CARPOOL_SOURCE_ASSETS, dir, true});
    carpool::FrontEnd frontEnd(world);
    if (!OpenOffscreen(state, frontEnd, samples, {540, 960})) return;
    world.StepUntil([&] { return world.Require<carpool::LevelMaker>().IsBoardIdle() && world.Time().time > 3; }, 600);
    world.Require<carpool::LevelMaker>().ResetAll();
    world.FlushDestroyed();
    carpool::BoardSession session(world);
    session.Build(carpool::LoadLevelText(world, LargestShippedLevel()));
    session.StepUntilIdle();
    carpool::BottomBoostersUi& bar = carpool::Screen<carpool::BottomBoostersUi>(world);
    bar.popupView->SetActive(true);
    auto& boosters = world.Require<carpool::BoostersSystem>();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0, frame = 0;
    for (auto _ : state) {
      if (++frame % 240 == 0) {
        boosters.AddBooster(carpool::BoosterType::BusShuffle, 1);
        boosters.BoosterClicked(carpool::BoosterType::BusShuffle);
      }
      world.Step(1.0f / 60.0f);
      frontEnd.Render();
      frontEnd.Renderer().ReadPixels(pixels, w, h);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeFrameWithBoosters)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
