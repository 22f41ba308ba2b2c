// The sound's cost without a device: what each scene pays to set its sounds up (the game's
// sound files read, the manager with its sources made), and one sound played with its
// vibration written to the log.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "frame/sound/sound_manager.h"
#include "services/vibration/vibration_modified.h"

namespace {

const std::filesystem::path kDir = std::filesystem::temp_directory_path() / "carpool-bench-sound";

std::unique_ptr<engine::World> FreshWorld() {
  auto world = std::make_unique<engine::World>(engine::WorldOptions{.seed = 1, .logToStderr = false});
  world->Service<engine::Storage>().Configure(CARPOOL_SOURCE_ASSETS, kDir);
  return world;
}

// Reading the eight sound files into the silent backend.
void BM_LoadGameSounds(benchmark::State& state) {
  std::filesystem::remove_all(kDir);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = FreshWorld();
    state.ResumeTiming();
    benchmark::DoNotOptimize(world->Service<engine::Audio>().LoadClips(std::filesystem::path(CARPOOL_SOURCE_ASSETS) / "sounds"));
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(kDir);
}
BENCHMARK(BM_LoadGameSounds)->Unit(benchmark::kMicrosecond);

// The sound list read and the manager made with one source per sound (clips already loaded).
void BM_MakeSoundManager(benchmark::State& state) {
  std::filesystem::remove_all(kDir);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = FreshWorld();
    world->Service<engine::Audio>().LoadClips(std::filesystem::path(CARPOOL_SOURCE_ASSETS) / "sounds");
    state.ResumeTiming();
    benchmark::DoNotOptimize(&carpool::SoundManager::Create(*world, carpool::SoundSettings::Load(*world)));
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(kDir);
}
BENCHMARK(BM_MakeSoundManager)->Unit(benchmark::kMicrosecond);

// One vehicle leaving: its sound started and its vibration logged.
void BM_PlayWithVibration(benchmark::State& state) {
  std::filesystem::remove_all(kDir);
  auto world = FreshWorld();
  world->Service<engine::Audio>().LoadClips(std::filesystem::path(CARPOOL_SOURCE_ASSETS) / "sounds");
  world->Provide<carpool::Vibration>(std::make_shared<carpool::VibrationModified>(*world));
  auto& sound = carpool::SoundManager::Create(*world, carpool::SoundSettings::Load(*world));
  for (auto _ : state) sound.Play(carpool::SoundName::CartLeave);
  world.reset();
  std::filesystem::remove_all(kDir);
}
BENCHMARK(BM_PlayWithVibration)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
