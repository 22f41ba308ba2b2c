#pragma once
// The camera component: where the scene is seen from, its projection, and the
// mapping between screen pixels and the world (taps become rays).
// Pixels count from the top-left corner of the screen, y down, as window systems report pointers.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A half-line: starts at `origin` and runs along the unit vector `direction`.
struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;

  // World to camera space: from the node's position along its Forward(), with its Up().
  Mat4 ViewMatrix() const;
  // Camera space to clip space for a width/height `aspect`.
  Mat4 ProjectionMatrix(float aspect) const;
  // The ray through a pixel, starting on the near plane.
  Ray ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const;
  // The pixel a world point is drawn at; empty when the point is behind the camera.
  std::optional<Vec2> WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
};

}  // namespace engine
