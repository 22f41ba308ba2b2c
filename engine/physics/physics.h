#pragma once
// Collision queries of the world: box colliders on layers, box sweeps that ignore
// what the box already overlaps at its start, rays and box overlaps. Built on the
// Bullet collision world (no dynamics); Bullet stays inside physics.cpp.
//
// Overlap: two boxes overlap when they interpenetrate by more than 1 mm. Boxes that only
// touch (or interpenetrate by less) do not: OverlapBox leaves them out, and a BoxCast does
// not ignore them, so sweeping into a box that touches the start box hits it at distance 0,
// while sweeping away from it or along it does not. A ray likewise ignores the boxes its
// origin lies inside (deeper than 1 mm).
//
// Precision: a hit is where the moving box (or point) comes within 1 mm of the collider,
// so `distance` is short of the exact contact by at most 1 mm across the gap (more along
// the path when the path grazes the surface); `point` lies on the collider's surface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world_part.h"

namespace engine {

using LayerMask = uint32_t;  // bit i = layer i (0..31)
constexpr LayerMask LayerBit(int layer) { return 1u << layer; }
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

class BoxCollider;

struct PhysicsHit {
  BoxCollider* collider = nullptr;
  Vec3 point{0, 0, 0};   // world point of first contact
  Vec3 normal{0, 0, 0};  // surface normal of the collider hit, facing the query
  float distance = 0;    // along the cast direction, from the start
};

// The world's collision scene: world.Service<PhysicsWorld>(). Colliders join the
// service of their world when they are switched on.
class PhysicsWorld : public WorldPart {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The first collider on `mask` met by a box (half-extents, orientation) moving from `center`
  // along `direction` (normalised inside) over `distance` (+infinity allowed). Colliders the
  // box already overlaps at its start are ignored, whichever way the sweep goes. No
  // direction, or a distance not above 0, finds nothing (for rays too).
  std::optional<PhysicsHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                    const Vec3& direction, float distance, LayerMask mask);
  // The first collider on `mask` hit by a ray; maxDistance may be +infinity. Colliders the
  // origin lies inside are ignored.
  std::optional<PhysicsHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask);
  // Every collider in queries on `mask` that overlaps the box, in no particular order.
  std::vector<BoxCollider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                       LayerMask mask);
  // How many colliders take part in queries now.
  size_t ActiveColliderCount() const { return colliders_.size(); }

 private:
  friend class BoxCollider;
  struct Scene;

  // Puts a collider into the queries (its pose is taken now).
  void Add(BoxCollider* collider);
  // Takes a collider out of the queries.
  void Remove(BoxCollider* collider);
  // Brings every collider's Bullet object to its node's current pose; untouched ones cost a compare.
  void SyncPoses();

  std::unique_ptr<Scene> scene_;
  std::vector<BoxCollider*> colliders_;
};

// A box collider on a node: `center` and `size` (full extents) in the node's local frame,
// scaled by the node's world scale. It takes part in queries only while the component is
// enabled and its node active in the hierarchy.
class BoxCollider : public Component {
 public:
  explicit BoxCollider(Vec3 center = {0, 0, 0}, Vec3 size = {1, 1, 1}, int layer = 0);
  ~BoxCollider() override;

  // Box centre in the node's local frame; seen by the next query.
  void SetCenter(const Vec3& center) { center_ = center; }
  // Full box size in the node's local frame; seen by the next query.
  void SetSize(const Vec3& size) { size_ = size; }
  // Moves the collider to layer 0..31 (clamped).
  void SetLayer(int layer);
  const Vec3& Center() const { return center_; }
  const Vec3& Size() const { return size_; }
  int Layer() const { return layer_; }

  // World position of the box centre.
  Vec3 BoundsCenter() const;
  // Half the size times the node's world scale (absolute).
  Vec3 WorldHalfExtents() const;
  // Whether queries see the collider now (enabled, node active, and a physics world to be in).
  bool IsInQueries() const { return physics_ != nullptr; }

 protected:
  // Joins the world's PhysicsWorld (made on first use).
  void OnEnabled() override;
  // Leaves the queries; the Bullet object is kept for when it comes back.
  void OnDisabled() override;
  // Leaves the queries for good and frees the Bullet object.
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  struct Body;  // the Bullet object and the pose it was last given

  // Leaves the physics world it is in, if any.
  void LeaveQueries();

  Vec3 center_;
  Vec3 size_;
  int layer_;
  PhysicsWorld* physics_ = nullptr;
  size_t physicsIndex_ = 0;  // in the physics world's colliders_, while in queries
  std::unique_ptr<Body> body_;
};

}  // namespace engine
