#pragma once
// Small vector helpers shared by the board's movers.
#include <optional>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/physics/physics.h"

namespace carpool {

// The rotation whose forward axis points along `direction` (y up).
inline engine::Quat LookRotation(const engine::Vec3& direction) {
  return glm::quatLookAtLH(glm::normalize(direction), engine::Vec3(0, 1, 0));
}

// Moves `current` toward `target` by at most `maxStep`, never past it.
inline engine::Vec3 MoveTowards(const engine::Vec3& current, const engine::Vec3& target, float maxStep) {
  const engine::Vec3 delta = target - current;
  const float distance = glm::length(delta);
  if (distance <= maxStep || distance == 0.0f) return target;
  return current + delta / distance * maxStep;
}

// Spherical interpolation with the factor clamped to 0..1, the short way round.
inline engine::Quat SlerpClamped(const engine::Quat& a, const engine::Quat& b, float t) {
  return glm::slerp(a, glm::dot(a, b) < 0 ? -b : b, glm::clamp(t, 0.0f, 1.0f));
}

// A box swept along a direction: a vehicle's way out, a garage's mouth.
struct BoxSweep {
  engine::Vec3 center{0, 0, 0};
  engine::Vec3 halfExtents{0, 0, 0};
  engine::Quat rotation{1, 0, 0, 0};
  engine::Vec3 direction{0, 0, 1};
  float distance = 0;
  bool operator==(const BoxSweep&) const = default;
};

// The first collider on the layers of `mask` that the sweep runs into.
inline std::optional<engine::PhysicsHit> Cast(engine::PhysicsWorld& physics, const BoxSweep& sweep, engine::LayerMask mask) {
  return physics.BoxCast(sweep.center, sweep.halfExtents, sweep.rotation, sweep.direction, sweep.distance, mask);
}

}  // namespace carpool
