#pragma once
// Shared pieces of the interface tests: a quiet world and a canvas on a screen.
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace testing_support {

inline engine::World MakeQuietWorld() { return engine::World(engine::WorldOptions{.seed = 1, .logToStderr = false}); }

// A canvas on a root node of `world`.
inline engine::Canvas& MakeCanvas(engine::World& world, engine::Vec2 screen) {
  engine::Canvas& canvas = world.CreateNode("Canvas")->AddComponent<engine::Canvas>();
  canvas.SetScreen(screen);
  return canvas;
}

}  // namespace testing_support
