#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/node.h"

namespace engine {

namespace {

// Width over height, or 1 for an empty screen.
float AspectOf(Vec2 screenSize) { return screenSize.x > 0 && screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f; }

}  // namespace

Mat4 Camera::ViewMatrix() const {
  const Node& node = GetNode();
  const Vec3 eye = node.Position();
  return glm::lookAtLH(eye, eye + node.Forward(), node.Up());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const {
  // Normalised device coordinates: -1..1, y up.
  const float ndcX = screenSize.x > 0 ? 2.0f * pixel.x / screenSize.x - 1.0f : 0.0f;
  const float ndcY = screenSize.y > 0 ? 1.0f - 2.0f * pixel.y / screenSize.y : 0.0f;
  // The point of the near plane under the pixel, in camera space (+z forward).
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const Vec3 onNearPlane = Vec3(ndcX * tanHalf * AspectOf(screenSize), ndcY * tanHalf, 1.0f) * nearClip;
  const Node& node = GetNode();
  const Quat rotation = node.Rotation();
  return Ray{node.Position() + rotation * onNearPlane, glm::normalize(rotation * onNearPlane)};
}

std::optional<Vec2> Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
  const Vec4 clip = ProjectionMatrix(AspectOf(screenSize)) * ViewMatrix() * Vec4(world, 1.0f);
  // In a left-handed perspective, w is the depth in front of the camera.
  if (!(clip.w > 0)) return std::nullopt;
  const float ndcX = clip.x / clip.w;
  const float ndcY = clip.y / clip.w;
  return Vec2((ndcX + 1.0f) * 0.5f * screenSize.x, (1.0f - ndcY) * 0.5f * screenSize.y);
}

}  // namespace engine
