#pragma once
// Loading the scene again from the start, as the cheat menu and the settings do when they close
// after a wipe or a change of level, and whether this run carries the team's debug tools.
#include <functional>

#include "engine/core/world.h"
#include "engine/core/world_part.h"

namespace carpool {

// The cheat menu, its open button and the debug variant of the settings: on in a debug build
// (CARPOOL_DEBUG_MENU) or with --debug-menu, never in the play build.
struct DebugTools : engine::WorldPart {
  bool enabled = false;
};

class SceneReload : public engine::WorldPart {
 public:
  explicit SceneReload(engine::World& world) : world_(world) {}

  // How the scene is built again; set by whoever built it. Without it a request is logged
  // and nothing else happens (a board played on its own has no scene to load again).
  std::function<void()> rebuild;

  // The scene is torn down and built again at the start of the next frame, outside every
  // update of the scene that goes; asking again before then changes nothing.
  void Request() {
    if (!rebuild) {
      world_.GetLog().Warning("The scene cannot be loaded again here");
      return;
    }
    if (pending_) return;
    pending_ = true;
    world_.Post([this] {
      pending_ = false;
      ++reloads_;
      rebuild();
    });
  }
  bool Pending() const { return pending_; }
  // How often the scene was built again in this run.
  int Reloads() const { return reloads_; }

 private:
  engine::World& world_;
  bool pending_ = false;
  int reloads_ = 0;
};

}  // namespace carpool
