#pragma once
// The ways the game executable runs: a level played by taps on the command line, a
// picture of a moment of a level or of the whole game, the game in a window, and the demo for a machine
// without a display.
#include "app/options.h"
#include "app/scene.h"

namespace engine {
class World;
}

namespace carpool {

// The exit code of a headless run whose progress could not be saved (the disk holds less
// than the run printed). Codes 2 to 5 are the runs' own failures and win over it.
inline constexpr int kSaveFailedExitCode = 6;
// `code` for a run that has quit; 0 becomes kSaveFailedExitCode, with a line on stderr, when
// some save of the run failed.
int WithSaveOutcome(engine::World& world, int code);

// Each returns the process exit code.
int RunHeadlessPlay(engine::World& world, const AppOptions& options, const SceneSetup& setup);
// A picture of the whole game (splash, menu or first level) at `--seconds` of game time.
int RunGamePicture(engine::World& world, const AppOptions& options, const SceneSetup& setup);
int RunWindow(engine::World& world, const AppOptions& options, const SceneSetup& setup);

}  // namespace carpool
