#include "engine/physics/physics.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Interpenetration deeper than this counts as an overlap; shallower is touching.
constexpr btScalar kPenetration = 1e-3f;
// Stand-in length for queries of unbounded reach.
constexpr float kFarAway = 1e6f;
// Bullet boxes never get thinner than this (a zero-sized box breaks its solvers).
constexpr float kMinHalfExtent = 1e-4f;
// Collision margin of every box (see MakeBox).
constexpr btScalar kMargin = 1e-3f;
// Query filter group: every bit, so any object's mask (-1) accepts the query.
constexpr int kQueryGroup = -1;

// Vectors between GLM and Bullet.
btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
Vec3 FromBullet(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }

// GLM stores (w, x, y, z) in its constructor; Bullet takes (x, y, z, w).
btQuaternion ToBullet(const Quat& q) {
  const float len = glm::length(q);
  if (!(len > 1e-12f)) return btQuaternion(0, 0, 0, 1);
  return btQuaternion(q.x / len, q.y / len, q.z / len, q.w / len);
}

// Half extents as Bullet gets them: absolute, and never thinner than kMinHalfExtent.
Vec3 BulletHalfExtents(const Vec3& halfExtents) { return glm::max(glm::abs(halfExtents), Vec3(kMinHalfExtent)); }

// A box of these half extents. Bullet's default margin (4 cm) rounds the edges, which moves
// edge and corner contacts by centimetres; with no margin at all its sweeps give wrong
// normals near contact. 1 mm keeps contacts within a millimetre and normals sound.
std::unique_ptr<btBoxShape> MakeBox(const Vec3& halfExtents) {
  auto box = std::make_unique<btBoxShape>(ToBullet(halfExtents));
  const float thinnest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  box->setMargin(std::min(kMargin, 0.5f * thinnest));  // keeps the outer size
  return box;
}

// A reach Bullet can work with: +infinity becomes a long finite length; anything not positive is none.
std::optional<float> QueryReach(float distance) {
  if (!(distance > 0)) return std::nullopt;
  return std::isinf(distance) ? kFarAway : distance;
}

// The unit direction, or nothing for a zero or broken vector.
std::optional<Vec3> UnitDirection(const Vec3& direction) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !std::isfinite(len)) return std::nullopt;
  return direction / len;
}

// The collider a Bullet object stands for.
BoxCollider* ColliderOf(const btCollisionObject* object) {
  return object ? static_cast<BoxCollider*>(object->getUserPointer()) : nullptr;
}

// Collects the objects a probe interpenetrates by more than kPenetration.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* probeObject, LayerMask mask) : probe(probeObject) {
    m_collisionFilterGroup = kQueryGroup;
    m_collisionFilterMask = static_cast<int>(mask);
  }

  // Keeps the other object of a contact when the contact is a real penetration.
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (point.getDistance() >= -kPenetration) return 0;
    const btCollisionObject* other = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
    return 0;
  }

  const btCollisionObject* probe;
  std::vector<const btCollisionObject*> found;
};

// The closest hit of a sweep, passing over the objects in `skip`.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, LayerMask mask,
                const std::vector<const btCollisionObject*>& skipped)
      : ClosestConvexResultCallback(from, to), skip(skipped) {
    m_collisionFilterGroup = kQueryGroup;
    m_collisionFilterMask = static_cast<int>(mask);
  }

  // Layer filter first, then the start overlaps.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return std::find(skip.begin(), skip.end(), object) == skip.end();
  }

  const std::vector<const btCollisionObject*>& skip;
};

// A free-standing query shape for contact tests and sweeps (never added to the world).
struct Probe {
  // A box.
  Probe(const Vec3& center, const Vec3& halfExtents, const Quat& orientation)
      : shape(MakeBox(BulletHalfExtents(halfExtents))) {
    Place(center, orientation);
  }
  // A point, for rays.
  explicit Probe(const Vec3& origin) : shape(std::make_unique<btSphereShape>(0)) { Place(origin, IdentityQuat()); }

  // Puts the probe at its start pose.
  void Place(const Vec3& center, const Quat& orientation) {
    object.setCollisionShape(shape.get());
    object.setWorldTransform(btTransform(ToBullet(orientation), ToBullet(center)));
  }

  std::unique_ptr<btConvexShape> shape;
  btCollisionObject object;
};

// The first object on `mask` met by the probe moving `reach` along `dir`, passing over
// what it interpenetrates at its start (a plain sweep may report those, depending on the direction).
std::optional<PhysicsHit> SweepProbe(btCollisionWorld& world, Probe& probe, const Vec3& dir, float reach, LayerMask mask) {
  OverlapCallback overlaps(&probe.object, mask);
  world.contactTest(&probe.object, overlaps);

  const btTransform from = probe.object.getWorldTransform();
  btTransform to = from;
  to.setOrigin(from.getOrigin() + ToBullet(dir * reach));
  SweepCallback sweep(from.getOrigin(), to.getOrigin(), mask, overlaps.found);
  world.convexSweepTest(probe.shape.get(), from, to, sweep);
  if (!sweep.hasHit()) return std::nullopt;

  PhysicsHit hit;
  hit.collider = ColliderOf(sweep.m_hitCollisionObject);
  hit.point = FromBullet(sweep.m_hitPointWorld);
  hit.normal = FromBullet(sweep.m_hitNormalWorld);
  hit.distance = sweep.m_closestHitFraction * reach;
  return hit;
}

}  // namespace

// The Bullet side of the scene; members are torn down in reverse order, the world first.
struct PhysicsWorld::Scene {
  Scene() {
    // Queries only: no pairs are ever needed, so moving a box never updates a pair list.
    broadphase.m_deferedcollide = true;
  }
  // A query holds a contact manifold and an algorithm or two at a time, and the pools grow
  // from the heap past their size; Bullet's default of 4096 each writes megabytes at every
  // world's start, more than a small level's whole solve.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btNullPairCache pairs;
  btDbvtBroadphase broadphase{&pairs};
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

struct BoxCollider::Body {
  Body() {
    object.setUserPointer(nullptr);
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  }

  // Gives the object the owner's current world box; returns whether anything changed.
  bool Sync(const BoxCollider& owner) {
    // One walk up the hierarchy for the centre, rotation and scale together.
    Vec3 point = owner.center_;
    Quat rot = IdentityQuat();
    Vec3 scale(1, 1, 1);
    for (const Node* n = &owner.GetNode(); n; n = n->Parent()) {
      point = n->LocalPosition() + n->LocalRotation() * (n->LocalScale() * point);
      rot = n->LocalRotation() * rot;
      scale = n->LocalScale() * scale;
    }
    const Vec3 half = BulletHalfExtents(owner.size_ * 0.5f * scale);
    bool changed = false;
    if (half != halfExtents || !shape) {
      auto fresh = MakeBox(half);
      object.setCollisionShape(fresh.get());
      shape = std::move(fresh);
      halfExtents = half;
      changed = true;
    }
    if (point != center || rot != rotation) {
      object.setWorldTransform(btTransform(ToBullet(rot), ToBullet(point)));
      center = point;
      rotation = rot;
      changed = true;
    }
    return changed;
  }

  std::unique_ptr<btBoxShape> shape;
  btCollisionObject object;
  // The pose last given to the object; NaN so that the first compare always differs.
  Vec3 center{std::numeric_limits<float>::quiet_NaN()};
  Quat rotation{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
  Vec3 halfExtents{-1, -1, -1};
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : scene_(std::make_unique<Scene>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Colliders may outlive the service: they forget it here and keep their own objects.
  for (BoxCollider* c : colliders_) {
    scene_->world.removeCollisionObject(&c->body_->object);
    c->physics_ = nullptr;
  }
  colliders_.clear();
}

void PhysicsWorld::Add(BoxCollider* collider) {
  if (collider->physics_) return;
  if (!collider->body_) collider->body_ = std::make_unique<BoxCollider::Body>();
  BoxCollider::Body& body = *collider->body_;
  body.object.setUserPointer(collider);
  body.Sync(*collider);
  scene_->world.addCollisionObject(&body.object, static_cast<int>(LayerBit(collider->layer_)), btBroadphaseProxy::AllFilter);
  collider->physics_ = this;
  collider->physicsIndex_ = colliders_.size();
  colliders_.push_back(collider);
}

void PhysicsWorld::Remove(BoxCollider* collider) {
  if (collider->physics_ != this) return;
  scene_->world.removeCollisionObject(&collider->body_->object);
  collider->physics_ = nullptr;
  // The last collider takes the leaving one's place, so leaving needs no search.
  BoxCollider* last = colliders_.back();
  colliders_[collider->physicsIndex_] = last;
  last->physicsIndex_ = collider->physicsIndex_;
  colliders_.pop_back();
}

void PhysicsWorld::SyncPoses() {
  for (BoxCollider* c : colliders_)
    if (c->body_->Sync(*c)) scene_->world.updateSingleAabb(&c->body_->object);
}

std::optional<PhysicsHit> PhysicsWorld::BoxCast(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                                const Vec3& direction, float distance, LayerMask mask) {
  const auto dir = UnitDirection(direction);
  const auto reach = QueryReach(distance);
  if (!dir || !reach) return std::nullopt;
  SyncPoses();
  Probe probe(center, halfExtents, orientation);
  return SweepProbe(scene_->world, probe, *dir, *reach, mask);
}

// A point swept rather than Bullet's rayTest, which stops up to a centimetre off these
// thin-margin boxes and reports the box the ray starts in.
std::optional<PhysicsHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask) {
  const auto dir = UnitDirection(direction);
  const auto reach = QueryReach(maxDistance);
  if (!dir || !reach) return std::nullopt;
  SyncPoses();
  Probe probe(origin);
  return SweepProbe(scene_->world, probe, *dir, *reach, mask);
}

std::vector<BoxCollider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                   const Quat& orientation, LayerMask mask) {
  SyncPoses();
  Probe probe(center, halfExtents, orientation);
  OverlapCallback overlaps(&probe.object, mask);
  scene_->world.contactTest(&probe.object, overlaps);
  std::vector<BoxCollider*> result;
  result.reserve(overlaps.found.size());
  for (const btCollisionObject* object : overlaps.found) result.push_back(ColliderOf(object));
  return result;
}

// ---- BoxCollider ----

BoxCollider::BoxCollider(Vec3 center, Vec3 size, int layer)
    : center_(center), size_(size), layer_(std::clamp(layer, 0, 31)) {}

BoxCollider::~BoxCollider() { LeaveQueries(); }

void BoxCollider::SetLayer(int layer) {
  layer_ = std::clamp(layer, 0, 31);
  if (physics_)
    if (btBroadphaseProxy* proxy = body_->object.getBroadphaseHandle())
      proxy->m_collisionFilterGroup = static_cast<int>(LayerBit(layer_));
}

Vec3 BoxCollider::BoundsCenter() const { return GetNode().TransformPoint(center_); }

Vec3 BoxCollider::WorldHalfExtents() const { return glm::abs(size_ * 0.5f * GetNode().LossyScale()); }

void BoxCollider::OnEnabled() { GetWorld().Service<PhysicsWorld>().Add(this); }

void BoxCollider::OnDisabled() { LeaveQueries(); }

void BoxCollider::OnDestroyed() {
  LeaveQueries();
  body_.reset();
}

void BoxCollider::LeaveQueries() {
  if (physics_) physics_->Remove(this);
}

}  // namespace engine
