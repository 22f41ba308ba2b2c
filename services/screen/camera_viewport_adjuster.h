#pragma once
// Widens the board camera's field of view on screens taller than 9:16, so the whole
// board stays in view, and moves the helicopter's point to match.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace carpool {

class CameraViewportAdjuster : public engine::Component {
 public:
  float defaultFov = 24;
  float maxFov = 33.5f;
  float defaultAspectRatio = 0.5625f;
  float minAspectRatio = 0.36f;
  engine::Node* heliPoint = nullptr;
  float heliPointZMaz = 22;
  engine::Camera* mainCamera = nullptr;
  engine::Vec2 screenSize{1080, 1920};

  // Fits the camera to a screen; also runs when the component wakes.
  void Adjust(engine::Vec2 screen);
  float LerpValue() const { return lerpValue_; }

 protected:
  void OnCreated() override;

 private:
  float initialZ_ = 0;
  float lerpValue_ = 0;
};

}  // namespace carpool
