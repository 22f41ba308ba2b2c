/*
 * Stamps a press with the next frame's number: one injected at frame 7 reads as down only while
 * the count is 8.
 */
#include "engine/input/input.h"

#include "engine/core/world.h"

namespace engine {

void PointerInput::InjectPointerDown(Vec2 pixel, bool isTouch) {
  downFrame_ = world_.Time().frameCount + 1;
  position_ = pixel;
  held_ = true;
  touching_ = isTouch;
}

void PointerInput::InjectPointerUp() {
  held_ = false;
  touching_ = false;
}

bool PointerInput::PrimaryPointerDown() const { return downFrame_ == world_.Time().frameCount; }

}  // namespace engine
