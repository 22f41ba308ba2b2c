// The habitat screen: whole frames with it open (several items built, their buttons and the
// progress panel on show), laying its pictures out afresh, as each build and each opening do,
// and reading a habitat's pictures from their PNG files: all of them, and the first opening
// of the screen with nothing read yet (its pictures read and sent to the GPU, one frame drawn).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/front_end.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"
#include "engine/storage/storage.h"
#include "engine/ui/picture.h"
#include "meta/habitats/habitat_manager.h"
#include "persistence/save_record/save_data.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/habitat_screen.h"

namespace {

// The whole game at the menu with the first habitat's screen open, half of it built.
struct HabitatBench {
  explicit HabitatBench(const std::filesystem::path& dir, int samples, bool open = true)
      : world(engine::WorldOptions{.seed = 1, .logToStderr = false}), frontEnd(world) {
    carpool::BuildGameScene(world, {CARPOOL_SOURCE_ASSETS, dir, true});
    frontEnd.SetSamples(samples);
    opened = frontEnd.Open({540, 960}, true, &error);
    if (!opened) return;
    world.StepUntil([&] { return world.Time().time > 3; }, 600);
    if (!open) return;
    auto& habitats = world.Require<carpool::HabitatManager>();
    habitats.AddStars(20);
    habitats.OpenHabitatPanel();
    for (int id : {1, 2, 2, 4, 3, 5}) habitats.ActivateCurrentItem(id);
    world.Step(1.0f / 60.0f);
  }
  // Draws a frame and reads it back, which waits for the drawing to be done.
  void DrawAndWait() {
    frontEnd.Render();
    frontEnd.Renderer().ReadPixels(pixels, width, height);
    benchmark::DoNotOptimize(pixels.data());
  }
  engine::World world;
  carpool::FrontEnd frontEnd;
  std::string error;
  bool opened = false;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

// Runs `measure` on a HabitatBench over an offscreen window, with its save in a fresh
// temporary folder that goes when it is done.
template <typename Measure>
void WithHabitatBench(benchmark::State& state, const char* folder, int samples, bool open, Measure measure) {
  engine::SdlApp::UseOffscreenDriver();
  const auto dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::remove_all(dir);
  {
    HabitatBench bench(dir, samples, open);
    if (bench.opened) measure(bench);
    else state.SkipWithError(bench.error.c_str());
  }
  std::filesystem::remove_all(dir);
}

void BM_HabitatScreenFrame(benchmark::State& state) {
  WithHabitatBench(state, "carpool-bench-habitat", static_cast<int>(state.range(0)), state.range(1) != 0,
                   [&](HabitatBench& bench) {
                     for (auto _ : state) {
                       bench.world.Step(1.0f / 60.0f);
                       bench.DrawAndWait();
                     }
                   });
}
// The arguments: the multisampling, and the screen open (1) or the menu under it alone (0).
BENCHMARK(BM_HabitatScreenFrame)->Args({4, 1})->Args({0, 1})->Args({4, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The screen's pictures drawn from nothing: the background, every item and every button.
void BM_HabitatPicturesDrawn(benchmark::State& state) {
  WithHabitatBench(state, "carpool-bench-habitat-pictures", 0, true, [&](HabitatBench& bench) {
    auto& screen = carpool::Screen<carpool::HabitatScreen>(bench.world);
    for (auto _ : state) {
      screen.OpenView();  // redraws the background too
      bench.world.FlushDestroyed();
    }
  });
}
BENCHMARK(BM_HabitatPicturesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every picture of habitat `range(0)` (its background, each item's plot and levels) read from
// its file, with none kept from before.
void BM_HabitatPicturesLoaded(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "carpool-bench-habitat-loaded";
  std::filesystem::remove_all(dir);
  {
    engine::World world(engine::WorldOptions{.seed = 1, .logToStderr = false});
    world.Service<engine::Storage>().Configure(CARPOOL_SOURCE_ASSETS, dir, engine::Durability::Scratch);
    const std::vector<carpool::HabitatData> habitats = carpool::LoadHabitats(world);
    const auto index = static_cast<size_t>(state.range(0));
    if (index >= habitats.size()) {
      state.SkipWithError("no such habitat");
      return;
    }
    const carpool::HabitatData& habitat = habitats[index];
    std::vector<std::string> paths{carpool::HabitatPicturePath(carpool::HabitatBackgroundName(habitat.habitat.habitatID))};
    for (const carpool::Item& item : habitat.items)
      for (int level = 0; level <= item.maxLevel; ++level)
        paths.push_back(carpool::HabitatPicturePath(carpool::HabitatItemPictureName(habitat.habitat.habitatID, item.itemID, level)));
    auto& library = world.Service<engine::PictureLibrary>();
    size_t pixels = 0;
    for (auto _ : state) {
      library.Forget();
      pixels = 0;
      for (const std::string& path : paths)
        if (const engine::Picture* picture = library.Get(path)) pixels += picture->rgba.size() / 4;
      benchmark::DoNotOptimize(pixels);
    }
    state.counters["pictures"] = static_cast<double>(paths.size());
    state.counters["megapixels"] = static_cast<double>(pixels) / 1e6;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HabitatPicturesLoaded)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the screen and drawing it once: with no picture read yet (1: each is read, sent to
// the GPU, laid out and drawn), or with them all kept from before (0: laid out and drawn).
void BM_HabitatScreenOpened(benchmark::State& state) {
  WithHabitatBench(state, "carpool-bench-habitat-cold", 0, true, [&](HabitatBench& bench) {
    auto& screen = carpool::Screen<carpool::HabitatScreen>(bench.world);
    auto& library = bench.world.Service<engine::PictureLibrary>();
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
      if (cold) library.Forget();
      screen.OpenView();
      bench.world.FlushDestroyed();
      bench.DrawAndWait();
    }
  });
}
BENCHMARK(BM_HabitatScreenOpened)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
