// The game executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_modes.h"
#include "app/options.h"
#include "app/scene.h"
#include "board/views/colour_symbols.h"
#include "engine/core/world.h"
#include "engine/platform/headless.h"
#include "engine/platform/stop_signals.h"
#include "engine/storage/storage.h"

namespace {

// The first match wins, so the order settles combined options: autoplay goes before a named level,
// and a level with a screenshot goes to RunHeadlessPlay, which takes its own picture. With nothing
// else asked for, the whole game is stepped for the given frames, or for one.
int RunMode(engine::World& world, const carpool::AppOptions& options, carpool::SceneSetup& setup) {
  if (!options.headless) return carpool::RunWindow(world, options, setup);
  if (options.autoplay) return carpool::RunAutoplay(world, options, setup);
  if (!options.screensDir.empty()) return carpool::RunScreenTour(world, options, setup);
  if (options.PlaysALevel()) return carpool::RunHeadlessPlay(world, options, setup);
  if (!options.screenshot.empty()) return carpool::RunGamePicture(world, options, setup);
  setup.withShell = true;
  carpool::BuildGameScene(world, setup);
  engine::HeadlessRunner runner(world);
  runner.Run(options.frames.value_or(1));
  return carpool::WithSaveOutcome(world, 0);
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

  engine::CatchStopSignals();
  engine::World world(engine::WorldOptions{.seed = options->seed, .logToStderr = true});
  // A signal only makes the world ask to stop; the running mode then returns normally and the
  // signal is turned into an exit code below.
  world.SetStopCheck([] { return engine::StopSignal() != 0; });
  world.GetLog().SetEchoInfo(options->verbose);
  world.Service<carpool::ColourHelp>().forced = options->colourHelp;
  // Set before any scene is built, so the managers see this clock from their first frame.
  if (options->now) {
    world.Clock().SetLocalOffset({});
    world.Clock().Set(*options->now);
  }
  carpool::SceneSetup setup;
  setup.assets = carpool::ResolveAssetsFolder(options->assetsDir);
  if (std::string why; !carpool::HoldsShippedData(setup.assets, why)) {
    std::fprintf(stderr, "carpool: %s\n", why.c_str());
    return 2;
  }
  setup.audioDevice = true;
  setup.debugMenu = setup.debugMenu || options->debugMenu;
  setup.persistent = options->dataDir.empty() ? engine::DefaultPersistentFolder() : std::filesystem::path(options->dataDir);
  // Needs only the data folder, so it returns before storage is configured or a scene built.
  if (options->printEvents) return carpool::PrintQueuedEvents(setup.persistent);
  setup.endpoints.analyticsUrl = options->analyticsUrl;
  setup.endpoints.remoteConfigUrl = options->remoteConfigUrl;
  // A name that does not parse falls back to Available.
  setup.ads.mode = carpool::ParseAdNetworkMode(options->ads).value_or(carpool::AdNetworkMode::Available);
  setup.store.mode = carpool::ParseStoreMode(options->store).value_or(carpool::StoreMode::Available);
  // Autoplay plays fifty levels in a second: its saves are written as ever but not waited for.
  world.Service<engine::Storage>().Configure(setup.assets, setup.persistent,
                                             options->autoplay ? engine::Durability::Unflushed : engine::Durability::Flushed);

  const int code = RunMode(world, *options, setup);
  // A signal outweighs the mode's own code. The shell convention of 128 plus the signal gives 130
  // for SIGINT (2) and 143 for SIGTERM (15).
  if (const int signal = engine::StopSignal()) {
    std::fprintf(stderr, "carpool: ended by signal %d; the game was saved\n", signal);
    return 128 + signal;
  }
  return code;
}
