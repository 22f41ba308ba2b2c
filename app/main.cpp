// The game executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/board_session.h"
#include "app/options.h"
#include "app/scene.h"
#include "board/level_file/level_data.h"
#include "board/level_file/level_lookup.h"
#include "board/level_file/utilites.h"
#include "engine/core/world.h"
#include "engine/platform/headless.h"
#include "engine/storage/files.h"
#include "engine/storage/storage.h"

namespace {

// Plays one level by taps and prints how it went; the last line is the outcome.
int PlayLevel(engine::World& world, const carpool::AppOptions& options, const carpool::SceneSetup& setup) {
  std::string text;
  std::string source;
  if (!options.levelFile.empty()) {
    source = options.levelFile;
    const auto read = engine::ReadFile(options.levelFile);
    if (!read) {
      std::fprintf(stderr, "carpool: cannot read the level file %s\n", source.c_str());
      return 3;
    }
    text = *read;
  } else {
    source = carpool::LevelPartialName(*options.level);
    if (!carpool::IfLevelDirectoryAvailable(world, *options.level)) {
      std::fprintf(stderr, "carpool: There is no file with partial name %s\n", source.c_str());
      return 3;
    }
    text = carpool::LoadLevelText(world, *options.level);
  }
  // A malformed level stops here, before anything touches the player's record.
  try {
    (void)carpool::ReadLevelText(text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carpool: %s: %s\n", source.c_str(), e.what());
    return 3;
  }

  carpool::BuildGameScene(world, setup);
  carpool::BoardSession session(world);
  session.Build(text);
  session.StepUntilIdle();
  for (int tap : options.taps) {
    if (session.GetOutcome() != carpool::Outcome::Undecided) break;
    std::printf("%s\n", session.Tap(tap).c_str());
    session.StepUntilIdle();
  }
  if (options.untilOutcome) session.StepUntilIdle();
  std::printf("frames: %lld\n", static_cast<long long>(session.Frames()));
  std::printf("outcome: %s\n", carpool::OutcomeName(session.GetOutcome()));
  world.Quit();
  return 0;
}

}  // namespace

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

  if (options->PlaysALevel()) {
    if (!options->headless) std::fputs("carpool: no window backend in this build; playing headless\n", stderr);
    return PlayLevel(world, *options, setup);
  }

  carpool::BuildGameScene(world, setup);
  if (!options->headless) std::fputs("carpool: no window backend in this build; running headless\n", stderr);
  engine::HeadlessRunner runner(world);
  runner.Run(options->frames.value_or(1));
  return 0;
}
