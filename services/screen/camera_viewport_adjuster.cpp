/*
 * Maps the screen's aspect ratio to a blend value from 0 to 1, which drives the field of view and
 * the helicopter point's depth and tilt together.
 */
#include "services/screen/camera_viewport_adjuster.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace carpool {

void CameraViewportAdjuster::OnCreated() {
  // Read before Adjust moves the point, so repeated adjustments start from the same depth.
  if (heliPoint) initialZ_ = heliPoint->LocalPosition().z;
  Adjust(screenSize);
}

void CameraViewportAdjuster::Adjust(engine::Vec2 screen) {
  screenSize = screen;
  const float aspect = screen.y > 0 ? screen.x / screen.y : defaultAspectRatio;
  float t = 0;
  if (defaultAspectRatio != minAspectRatio)
    t = std::clamp((aspect - defaultAspectRatio) / (minAspectRatio - defaultAspectRatio), 0.0f, 1.0f);
  lerpValue_ = t;
  // With the defaults, an aspect of 0.45 gives t of about 0.56 and a field of view near 29.3.
  const float fov = defaultFov + t * (maxFov - defaultFov);
  GetWorld().GetLog().Info(fmt::format("aspectRatio     {}   lerpValue     {}   fov     {}", aspect, t, fov));
  if (mainCamera) mainCamera->fieldOfView = fov;
  if (heliPoint) {
    engine::Vec3 p = heliPoint->LocalPosition();
    p.z = initialZ_ + t * (heliPointZMaz - initialZ_);
    heliPoint->SetLocalPosition(p);
    heliPoint->SetRotation(engine::EulerDegrees(0, -90, -30 - 15 * t));
  }
}

}  // namespace carpool
