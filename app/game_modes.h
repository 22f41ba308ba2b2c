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

// Each returns the process exit code.
int RunHeadlessPlay(engine::World& world, const AppOptions& options, const SceneSetup& setup);
// A picture of the whole game (splash, menu or first level) at `--seconds` of game time.
int RunGamePicture(engine::World& world, const AppOptions& options, const SceneSetup& setup);
int RunWindow(engine::World& world, const AppOptions& options, const SceneSetup& setup);

}  // namespace carpool
