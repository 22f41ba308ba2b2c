#pragma once
// Fits one panel to the screen's safe area once, as it starts, on a screen with a notch or
// bars; a screen that is all safe leaves the panel as it was built.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Canvas;
}

namespace carpool {

class SafeAreaHandler : public engine::Component {
 public:
  float heightOffset = 0;  // screen pixels taken off the top and the bottom of the safe area
  engine::Canvas* canvas = nullptr;  // whose screen it reads; found above the handler when not given

  // What the last fit used and gave (anchors as shares of the screen, top-left origin).
  engine::Rect safeArea;
  engine::Vec2 minAnchor{0, 0}, maxAnchor{1, 1};

  // Fits the handler's rect now; false on a screen that is all safe.
  bool Apply();

 protected:
  // The interface learns its screen after the scene is built, so the fit waits for the start.
  void OnStarted() override { Apply(); }
};

}  // namespace carpool
