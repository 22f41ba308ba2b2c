// The game executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_modes.h"
#include "app/options.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "engine/platform/headless.h"
#include "engine/storage/storage.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = carpool::ParseAppOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "carpool: %s\n%s", error.c_str(), carpool::AppUsage().c_str());
    return 2;
  }
  if (options->showHelp) {
    std::fputs(carpool::AppUsage().c_str(), stdout);
    return 0;
  }

  engine::World world(engine::WorldOptions{.seed = options->seed, .logToStderr = true});
  carpool::SceneSetup setup;
  setup.assets = carpool::ResolveAssetsFolder(options->assetsDir);
  setup.persistent = options->dataDir.empty() ? engine::DefaultPersistentFolder() : std::filesystem::path(options->dataDir);
  world.Service<engine::Storage>().Configure(setup.assets, setup.persistent);

  if (!options->headless) return carpool::RunWindow(world, *options, setup);
  if (options->autoplay) return carpool::RunAutoplay(world, *options, setup);
  if (!options->screensDir.empty()) return carpool::RunScreenTour(world, *options, setup);
  if (options->PlaysALevel()) return carpool::RunHeadlessPlay(world, *options, setup);
  setup.withShell = true;
  carpool::BuildGameScene(world, setup);
  engine::HeadlessRunner runner(world);
  runner.Run(options->frames.value_or(1));
  return carpool::WithSaveOutcome(world, 0);
}
