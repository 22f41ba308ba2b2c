#pragma once
// Vector, quaternion and colour types of the engine. Left-handed, y up, +z forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // constructor takes (w, x, y, z)
using Mat4 = glm::mat4;

// An RGBA colour with float channels in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline constexpr Quat IdentityQuat() { return Quat(1, 0, 0, 0); }

// Euler angles in degrees, applied Z, then X, then Y.
inline Quat EulerDegrees(float x, float y, float z) {
  return glm::angleAxis(glm::radians(y), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), Vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(z), Vec3(0, 0, 1));
}
inline Quat EulerDegrees(const Vec3& e) { return EulerDegrees(e.x, e.y, e.z); }

// Interpolation that takes the short way round and clamps t, as game engines do.
inline Quat LerpRotation(const Quat& a, const Quat& b, float t) {
  const Quat target = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::lerp(a, target, glm::clamp(t, 0.0f, 1.0f)));
}

}  // namespace engine
