// The habitat screen: whole frames with it open (several items built, their buttons and the
// progress panel on show), and drawing its pictures afresh, as each build and each opening do.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/front_end.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"
#include "engine/storage/storage.h"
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
  engine::World world;
  carpool::FrontEnd frontEnd;
  std::string error;
  bool opened = false;
};

void BM_HabitatScreenFrame(benchmark::State& state) {
  engine::SdlApp::UseOffscreenDriver();
  const auto dir = std::filesystem::temp_directory_path() / "carpool-bench-habitat";
  std::filesystem::remove_all(dir);
  {
    HabitatBench bench(dir, static_cast<int>(state.range(0)), state.range(1) != 0);
    if (!bench.opened) {
      state.SkipWithError(bench.error.c_str());
      return;
    }
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
      bench.world.Step(1.0f / 60.0f);
      bench.frontEnd.Render();
      bench.frontEnd.Renderer().ReadPixels(pixels, w, h);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  std::filesystem::remove_all(dir);
}
// The arguments: the multisampling, and the screen open (1) or the menu under it alone (0).
BENCHMARK(BM_HabitatScreenFrame)->Args({4, 1})->Args({0, 1})->Args({4, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The screen's pictures drawn from nothing: the background, every item and every button.
void BM_HabitatPicturesDrawn(benchmark::State& state) {
  engine::SdlApp::UseOffscreenDriver();
  const auto dir = std::filesystem::temp_directory_path() / "carpool-bench-habitat-pictures";
  std::filesystem::remove_all(dir);
  {
    HabitatBench bench(dir, 0);
    if (!bench.opened) {
      state.SkipWithError(bench.error.c_str());
      return;
    }
    auto& screen = carpool::Screen<carpool::HabitatScreen>(bench.world);
    for (auto _ : state) {
      screen.OpenView();  // redraws the background too
      bench.world.FlushDestroyed();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HabitatPicturesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
