#pragma once
// Pointer and touch input as the game reads it. The platform backend (or a test, or a
// replay) injects events before a frame; the game reads them during that frame.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world_part.h"

namespace engine {

class World;

class PointerInput : public WorldPart {
 public:
  explicit PointerInput(World& world) : world_(world) {}

  // The primary pointer (first finger or left mouse button) goes down at a screen pixel
  // (top-left origin) in the next frame.
  void InjectPointerDown(Vec2 pixel, bool isTouch);
  void InjectPointerUp();
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

  // True only during the frame in which the primary pointer went down.
  bool PrimaryPointerDown() const;
  // The interface took this frame's pointer-down: nothing else sees it go down.
  void ConsumePrimaryDown() { downFrame_ = -1; }
  Vec2 PrimaryPosition() const { return position_; }
  bool PrimaryPointerHeld() const { return held_; }
  // Touches held now (mouse input has none).
  int TouchCount() const { return touching_ ? 1 : 0; }
  Vec2 ScreenSize() const { return screenSize_; }

  // The interface toolkit's hit test: true when a pixel lies on an interface element.
  void SetInterfaceHitTest(std::function<bool(Vec2)> hitTest) { hitTest_ = std::move(hitTest); }
  bool HitsInterface(Vec2 pixel) const { return hitTest_ && hitTest_(pixel); }

 private:
  World& world_;
  int64_t downFrame_ = -1;
  Vec2 position_{0, 0};
  Vec2 screenSize_{540, 960};
  bool held_ = false;
  bool touching_ = false;
  std::function<bool(Vec2)> hitTest_;
};

}  // namespace engine
