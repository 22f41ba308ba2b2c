// The game executable.
#include <cstdio>
#include <string>
#include <vector>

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
  carpool::BuildGameScene(world, setup);

  if (!options->headless) std::fputs("carpool: no window backend in this build; running headless\n", stderr);
  engine::HeadlessRunner runner(world);
  runner.Run(options->frames.value_or(1));
  return 0;
}
