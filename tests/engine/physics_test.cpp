// Box colliders and the collision queries: sweeps, rays, overlaps, layers, switching off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

using engine::BoxCollider;
using engine::IdentityQuat;
using engine::kAllLayers;
using engine::LayerBit;
using engine::LayerMask;
using engine::Node;
using engine::PhysicsHit;
using engine::PhysicsWorld;
using engine::Quat;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kTolerance = 2e-3f;
constexpr int kReferenceTrials = 300;  // boards swept in the reference test

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::string Describe(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class PhysicsTest : public ::testing::Test {
 protected:
  // A node at `position` carrying a box collider of `size` centred on it.
  BoxCollider& AddBox(const Vec3& position, const Vec3& size = {1, 1, 1}, int layer = 0,
                      const Quat& rotation = IdentityQuat(), Node* parent = nullptr) {
    Node* node = world_.CreateNode("box", parent);
    node->SetLocalPosition(position);
    node->SetLocalRotation(rotation);
    return node->AddComponent<BoxCollider>(Vec3(0, 0, 0), size, layer);
  }
  PhysicsWorld& Physics() { return world_.Service<PhysicsWorld>(); }
  // A unit box swept from the origin.
  std::optional<PhysicsHit> Sweep(const Vec3& direction, float distance = 20, LayerMask mask = kAllLayers) {
    return Physics().BoxCast(Vec3(0, 0, 0), Vec3(0.5f), IdentityQuat(), direction, distance, mask);
  }
  std::optional<PhysicsHit> Ray(const Vec3& origin, const Vec3& direction, LayerMask mask = kAllLayers,
                                float maxDistance = std::numeric_limits<float>::infinity()) {
    return Physics().Raycast(origin, direction, maxDistance, mask);
  }
  std::vector<BoxCollider*> Overlap(const Vec3& center, LayerMask mask = kAllLayers) {
    return Physics().OverlapBox(center, Vec3(0.5f), IdentityQuat(), mask);
  }
  static bool Contains(const std::vector<BoxCollider*>& found, const BoxCollider* c) {
    return std::find(found.begin(), found.end(), c) != found.end();
  }

  World world_{engine::WorldOptions{.seed = 1, .logToStderr = false}};
};

// ---- sweeps ----

TEST_F(PhysicsTest, BoxCastMeetsTheNearFaceOfTheBoxAheadInEveryDirection) {
  struct Case {
    Vec3 direction;
    Vec3 boxAt;
  };
  // Unit boxes 5 apart: the faces meet after 4.
  const Case cases[] = {{{0, 0, 1}, {0, 0, 5}}, {{0, 0, -1}, {0, 0, -5}}, {{1, 0, 0}, {5, 0, 0}},
                        {{-1, 0, 0}, {-5, 0, 0}}, {{0, 1, 0}, {0, 5, 0}},   {{0, 0, 3}, {0, 0, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.direction));
    World fresh(engine::WorldOptions{.seed = 1, .logToStderr = false});
    Node* node = fresh.CreateNode("box");
    node->SetLocalPosition(c.boxAt);
    BoxCollider& box = node->AddComponent<BoxCollider>();
    const auto hit = fresh.Service<PhysicsWorld>().BoxCast(Vec3(0), Vec3(0.5f), IdentityQuat(), c.direction, 20, kAllLayers);
    ASSERT_TRUE(hit.has_value());
    const Vec3 unit = glm::normalize(c.direction);
    EXPECT_EQ(hit->collider, &box);
    EXPECT_NEAR(hit->distance, 4.0f, kTolerance);
    EXPECT_NEAR(glm::dot(hit->point, unit), 4.5f, kTolerance);  // on the near face
    ExpectNear(hit->normal, -unit);
  }
}

TEST_F(PhysicsTest, BoxCastStopsAtItsDistanceAndReachesToInfinity) {
  AddBox({0, 0, 300});
  EXPECT_FALSE(Sweep({0, 0, 1}, 298.9f).has_value());
  const auto far = Sweep({0, 0, 1}, std::numeric_limits<float>::infinity());
  ASSERT_TRUE(far.has_value());
  EXPECT_NEAR(far->distance, 299.0f, kTolerance);
  EXPECT_FALSE(Sweep({0, 0, 0}).has_value());      // no direction
  EXPECT_FALSE(Sweep({0, 0, 1}, 0).has_value());   // no length
  EXPECT_FALSE(Sweep({0, 0, 1}, -5).has_value());  // a negative length is no length
}

TEST_F(PhysicsTest, BoxCastReturnsTheNearestOfSeveralBoxes) {
  AddBox({0, 0, 9});
  BoxCollider& nearest = AddBox({0, 0, 4});
  AddBox({0, 0, 6});
  const auto hit = Sweep({0, 0, 1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &nearest);
  EXPECT_NEAR(hit->distance, 3.0f, kTolerance);
}

// The start box sits among boxes it interpenetrates: its own collider, one overlapping
// it ahead and one behind. None of them is in the way, whatever the direction; the box
// further along still is.
TEST_F(PhysicsTest, BoxCastIgnoresWhatItOverlapsAtItsStartWhicheverWayItGoes) {
  const Vec3 directions[] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0}, {-1, 0, 0},
                             {0, 1, 0},  {0, -1, 0}, {1, 0, 1}, {-1, 0.5f, -2}};
  for (const Vec3& direction : directions) {
    SCOPED_TRACE(Describe(direction));
    World fresh(engine::WorldOptions{.seed = 1, .logToStderr = false});
    auto add = [&](const Vec3& at) -> BoxCollider& {
      Node* node = fresh.CreateNode("box");
      node->SetLocalPosition(at);
      return node->AddComponent<BoxCollider>();
    };
    const Vec3 unit = glm::normalize(direction);
    add({0, 0, 0});                  // the box's own collider
    add(unit * 0.6f);                // overlapping, ahead
    add(unit * -0.6f);               // overlapping, behind
    add(Vec3(unit.z, 0, -unit.x) * 0.7f + Vec3(0, 0.2f, 0));  // overlapping, to one side
    BoxCollider& further = add(unit * 6.0f);
    PhysicsWorld& physics = fresh.Service<PhysicsWorld>();
    const auto hit = physics.BoxCast(Vec3(0), Vec3(0.5f), IdentityQuat(), direction, 20, kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &further);
    // Axis-aligned unit boxes meet once the gap closes on every axis.
    const float lead = std::max({std::abs(unit.x), std::abs(unit.y), std::abs(unit.z)});
    EXPECT_NEAR(hit->distance, 6.0f - 1.0f / lead, 0.01f);
    // Going the other way nothing is left.
    EXPECT_FALSE(physics.BoxCast(Vec3(0), Vec3(0.5f), IdentityQuat(), -direction, 20, kAllLayers).has_value());
  }
}

// Touching is not overlapping: a box flush against the start box is in the way when
// the sweep goes into it (at distance 0), and not when it goes away or along it.
TEST_F(PhysicsTest, ABoxThatOnlyTouchesTheStartBoxIsNotIgnored) {
  BoxCollider& touching = AddBox({1, 0, 0});
  const auto into = Sweep({1, 0, 0});
  ASSERT_TRUE(into.has_value());
  EXPECT_EQ(into->collider, &touching);
  EXPECT_NEAR(into->distance, 0.0f, kTolerance);
  EXPECT_FALSE(Sweep({-1, 0, 0}).has_value());
  EXPECT_FALSE(Sweep({0, 0, 1}).has_value());
  EXPECT_FALSE(Contains(Overlap({0, 0, 0}), &touching));
}

// A sweep from the pose of a box that sits among neighbours: the game's "what blocks this vehicle".
TEST_F(PhysicsTest, BoxCastFromAnOrientedBoxIgnoresItselfAndFindsTheBlocker) {
  const Quat turned = engine::EulerDegrees(0, 90, 0);  // +z turns to +x
  BoxCollider& self = AddBox({2, 0, 2}, {1, 1, 3}, 0, turned);
  BoxCollider& blocker = AddBox({7, 0, 2}, {1, 1, 3});
  AddBox({2, 0, 2.95f}, {3, 1, 1});  // parked alongside, interpenetrating a little
  const Node& node = self.GetNode();
  const auto hit = Physics().BoxCast(self.BoundsCenter(), self.Size() * 0.5f, node.Rotation(), node.Forward(), 50, kAllLayers);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &blocker);
  EXPECT_NEAR(hit->distance, 7.0f - 0.5f - 2.0f - 1.5f, kTolerance);
}

// ---- against an exact reference ----

struct RefBox {
  Vec3 center;
  Vec3 half;
  Quat rotation;
};

// The separating-axis view of two boxes, `moving` travelling along the unit `dir`: the
// stretch of the path on which they overlap, and how deep they interpenetrate at the start
// (negative: the widest gap on any axis).
struct RefContact {
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  float depth = std::numeric_limits<float>::infinity();
};

// Both boxes are grown by `grow` on every one of the 15 axes.
RefContact Reference(const RefBox& moving, const RefBox& still, const Vec3& dir, float grow = 0) {
  const Vec3 a[3] = {moving.rotation * Vec3(1, 0, 0), moving.rotation * Vec3(0, 1, 0), moving.rotation * Vec3(0, 0, 1)};
  const Vec3 b[3] = {still.rotation * Vec3(1, 0, 0), still.rotation * Vec3(0, 1, 0), still.rotation * Vec3(0, 0, 1)};
  std::vector<Vec3> axes{a[0], a[1], a[2], b[0], b[1], b[2]};
  for (const Vec3& u : a)
    for (const Vec3& v : b)
      if (glm::length(glm::cross(u, v)) > 1e-4f) axes.push_back(glm::normalize(glm::cross(u, v)));
  RefContact contact;
  for (const Vec3& n : axes) {
    float reach = grow;
    for (int i = 0; i < 3; ++i)
      reach += std::abs(moving.half[i] * glm::dot(a[i], n)) + std::abs(still.half[i] * glm::dot(b[i], n));
    const float gap = glm::dot(still.center - moving.center, n);
    contact.depth = std::min(contact.depth, reach - std::abs(gap));
    const float speed = glm::dot(dir, n);
    if (std::abs(speed) < 1e-7f) {
      if (std::abs(gap) > reach) contact.enter = std::numeric_limits<float>::infinity();
      continue;
    }
    const float t1 = (gap - reach) / speed, t2 = (gap + reach) / speed;
    contact.enter = std::max(contact.enter, std::min(t1, t2));
    contact.exit = std::min(contact.exit, std::max(t1, t2));
  }
  return contact;
}

// The first box met within `length` (its index, or -1), skipping those interpenetrated at the start.
int FirstMet(const RefBox& moving, const std::vector<RefBox>& boxes, const Vec3& dir, float length, float grow) {
  int first = -1;
  float best = length;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (Reference(moving, boxes[i], dir).depth > 1e-3f) continue;
    const RefContact c = Reference(moving, boxes[i], dir, grow);
    if (c.enter > c.exit || c.exit < 0 || std::max(c.enter, 0.0f) > best) continue;
    first = static_cast<int>(i);
    best = std::max(c.enter, 0.0f);
  }
  return first;
}

// How far a world point lies outside a box's surface (negative inside).
float OutsideBy(const RefBox& box, const Vec3& point) {
  const Vec3 local = glm::inverse(box.rotation) * (point - box.center);
  return std::max({std::abs(local.x) - box.half.x, std::abs(local.y) - box.half.y, std::abs(local.z) - box.half.z});
}

// Random boards of turned boxes, swept by random turned boxes and by rays: wherever the exact
// answer does not hang on a hair, Bullet names the same first box, stops within 1.5 mm of it
// without going in, and reports a point on its surface (edge and corner contacts included).
TEST(PhysicsReference, SweepsAndRaysMatchTheExactAnswerOnRandomBoards) {
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  auto randomBox = [&](bool anyAxis) {
    const Vec3 axis = anyAxis ? glm::normalize(Vec3(uniform(-1, 1), uniform(0.1f, 1), uniform(-1, 1))) : Vec3(0, 1, 0);
    return RefBox{{uniform(-10, 10), uniform(-1, 1), uniform(-10, 10)},
                  {uniform(0.2f, 1.5f), uniform(0.2f, 1), uniform(0.2f, 1.5f)},
                  glm::angleAxis(uniform(0, 6.2832f), axis)};
  };
  constexpr float kLength = 25;
  int decided = 0, met = 0, asked = 0;
  for (int trial = 0; trial < kReferenceTrials; ++trial) {
    SCOPED_TRACE(trial);
    const bool anyAxis = trial % 3 == 0;  // mostly turned about y, as on the board
    World world(engine::WorldOptions{.seed = 1, .logToStderr = false});
    std::vector<RefBox> boxes;
    std::vector<BoxCollider*> colliders;
    for (int i = 0; i < 30; ++i) {
      boxes.push_back(randomBox(anyAxis));
      Node* n = world.CreateNode("box");
      n->SetLocalPosition(boxes.back().center);
      n->SetLocalRotation(boxes.back().rotation);
      colliders.push_back(&n->AddComponent<BoxCollider>(Vec3(0), boxes.back().half * 2.0f));
    }
    const RefBox query = randomBox(anyAxis);
    const Vec3 dir = glm::normalize(Vec3(uniform(-1, 1), anyAxis ? uniform(-0.3f, 0.3f) : 0, uniform(-1, 1)) + Vec3(1e-3f, 0, 0));
    PhysicsWorld& physics = world.Service<PhysicsWorld>();
    const RefBox point{query.center, Vec3(0), IdentityQuat()};
    for (const RefBox& probe : {query, point}) {
      const bool isRay = probe.half == Vec3(0);
      ++asked;
      // Decided only if shrinking and growing every box a little changes nothing.
      const int first = FirstMet(probe, boxes, dir, kLength, 4e-3f);
      bool onAHair = first != FirstMet(probe, boxes, dir, kLength, -4e-3f);
      for (const RefBox& b : boxes) onAHair |= std::abs(Reference(probe, b, dir).depth - 1e-3f) < 4e-3f;
      if (onAHair) continue;
      ++decided;
      const auto hit = isRay ? physics.Raycast(probe.center, dir, kLength, kAllLayers)
                             : physics.BoxCast(probe.center, probe.half, probe.rotation, dir, kLength, kAllLayers);
      ASSERT_EQ(hit.has_value(), first >= 0) << (isRay ? "ray" : "box");
      if (!hit) continue;
      ++met;
      ASSERT_EQ(hit->collider, colliders[first]) << (isRay ? "ray" : "box");
      RefBox there = probe;
      there.center += dir * hit->distance;
      const float depth = Reference(there, boxes[first], dir).depth;
      EXPECT_GE(depth, -1.5e-3f) << (isRay ? "ray" : "box");
      EXPECT_LE(depth, 1e-3f) << (isRay ? "ray" : "box");
      EXPECT_NEAR(OutsideBy(boxes[first], hit->point), 0, 1.5e-3f) << (isRay ? "ray" : "box");
      EXPECT_NEAR(glm::length(hit->normal), 1, 1e-3f);
      EXPECT_LE(glm::dot(hit->normal, dir), 1e-3f) << (isRay ? "ray" : "box");
    }
  }
  // The boards are busy enough that nearly every query is decided, and most meet a box.
  EXPECT_GT(decided, asked * 9 / 10);
  EXPECT_GT(met, decided / 2);
}

// ---- poses ----

TEST_F(PhysicsTest, QueriesSeeCollidersWhereTheirNodesAreNow) {
  BoxCollider& box = AddBox({10, 0, 5});
  EXPECT_FALSE(Sweep({0, 0, 1}).has_value());  // the query caches the pose
  box.GetNode().SetLocalPosition({0, 0, 5});   // moved into the path in the same frame
  auto hit = Sweep({0, 0, 1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.0f, kTolerance);
  box.GetNode().SetLocalPosition({0, 0, 8});  // and further along
  hit = Sweep({0, 0, 1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 7.0f, kTolerance);
  box.GetNode().SetLocalPosition({0, 30, 8});  // and out of the way
  EXPECT_FALSE(Sweep({0, 0, 1}).has_value());
  EXPECT_FALSE(Ray({0, 0, -5}, {0, 0, 1}).has_value());
}

TEST_F(PhysicsTest, AColliderFollowsItsParentNode) {
  Node* vehicle = world_.CreateNode("vehicle");
  vehicle->SetLocalPosition({20, 0, 0});
  BoxCollider& body = AddBox({0, 0, 1}, {1, 1, 1}, 0, IdentityQuat(), vehicle);
  EXPECT_FALSE(Ray({0, 0, -5}, {0, 0, 1}).has_value());
  vehicle->SetLocalPosition({0, 0, 4});
  const auto hit = Ray({0, 0, -5}, {0, 0, 1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &body);
  EXPECT_NEAR(hit->point.z, 4.5f, kTolerance);
}

TEST_F(PhysicsTest, RotationOfCollidersAndOfTheQueryBoxApplies) {
  // A long box turned a quarter lies along z: its near face is at 5 - 1.5.
  {
    World fresh(engine::WorldOptions{.seed = 1, .logToStderr = false});
    Node* n = fresh.CreateNode("long");
    n->SetLocalPosition({0, 0, 5});
    n->SetLocalRotation(engine::EulerDegrees(0, 90, 0));
    n->AddComponent<BoxCollider>(Vec3(0), Vec3(3, 1, 1));
    const auto hit = fresh.Service<PhysicsWorld>().Raycast({0, 0, 0}, {0, 0, 1}, 20, kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 3.5f, kTolerance);
  }
  // A cube turned 45°: a ray 0.3 to the right meets its slanted front-right face.
  BoxCollider& diamond = AddBox({0, 0, 5}, {1, 1, 1}, 0, engine::EulerDegrees(0, 45, 0));
  const auto ray = Ray({0.3f, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(ray.has_value());
  EXPECT_EQ(ray->collider, &diamond);
  EXPECT_NEAR(ray->point.z, 5.0f + 0.3f - std::sqrt(0.5f), kTolerance);
  ExpectNear(ray->normal, glm::normalize(Vec3(1, 0, -1)));
  // A query cube turned 45° leads with its corner, sqrt(1/2) ahead of its centre;
  // the target cube is turned back straight here.
  diamond.GetNode().SetLocalRotation(IdentityQuat());
  const auto sweep = Physics().BoxCast({0, 0, 0}, Vec3(0.5f), engine::EulerDegrees(0, 45, 0), {0, 0, 1}, 20, kAllLayers);
  ASSERT_TRUE(sweep.has_value());
  EXPECT_NEAR(sweep->distance, 4.5f - std::sqrt(0.5f), kTolerance);
  // Turned about x, a flat query box stands up and is as tall as it was deep.
  const auto tall = Physics().BoxCast({0, 2.3f, 0}, Vec3(0.5f, 0.1f, 2), engine::EulerDegrees(90, 0, 0), {0, 0, 1}, 20, kAllLayers);
  EXPECT_TRUE(tall.has_value());
  const auto flat = Physics().BoxCast({0, 2.3f, 0}, Vec3(0.5f, 0.1f, 2), IdentityQuat(), {0, 0, 1}, 20, kAllLayers);
  EXPECT_FALSE(flat.has_value());
}

TEST_F(PhysicsTest, NodeScaleAndCentreOffsetShapeTheWorldBox) {
  Node* parent = world_.CreateNode("parent");
  parent->SetLocalScale({2, 2, 2});
  parent->SetLocalRotation(engine::EulerDegrees(0, 90, 0));  // +z turns to +x
  Node* child = parent->CreateChild("child");
  child->SetLocalScale({1, 1, -1.5f});  // a mirrored node still has a positive size
  BoxCollider& box = child->AddComponent<BoxCollider>(Vec3(0, 0, 2), Vec3(1, 1, 1));
  // Centre (0, 0, 2) scaled to (0, 0, -6), turned to (-6, 0, 0); half extents (1, 1, 1.5).
  ExpectNear(box.BoundsCenter(), {-6, 0, 0});
  ExpectNear(box.WorldHalfExtents(), {1, 1, 1.5f});
  // The box spans x in -6 +- 1.5 (its local z lies along world x).
  auto hit = Ray({0, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.5f, kTolerance);
  hit = Ray({-6, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.y, 1.0f, kTolerance);
  // Scale and size changed after the first query count at the next one.
  parent->SetLocalScale({1, 1, 1});
  box.SetSize({1, 1, 4});
  box.SetCenter({0, 0, 4});
  // Centre now (0, 0, -6) turned to (-6, 0, 0) again, half extent along world x 3.
  ExpectNear(box.BoundsCenter(), {-6, 0, 0});
  hit = Ray({0, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 3.0f, kTolerance);
}

// ---- layers ----

TEST_F(PhysicsTest, LayerMasksFilterEveryQuery) {
  BoxCollider& box = AddBox({0, 0, 5}, {1, 1, 1}, 3);
  struct Case {
    LayerMask mask;
    bool seen;
  };
  const Case cases[] = {{LayerBit(2), false}, {LayerBit(3), true},  {kAllLayers, true},
                        {LayerBit(2) | LayerBit(3), true}, {~LayerBit(3), false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(Sweep({0, 0, 1}, 20, c.mask).has_value(), c.seen);
    EXPECT_EQ(Ray({0, 0, 0}, {0, 0, 1}, c.mask).has_value(), c.seen);
    EXPECT_EQ(Contains(Overlap({0, 0, 4.5f}, c.mask), &box), c.seen);
  }
  // Moving the collider to another layer takes effect at once; the top layer works too.
  box.SetLayer(31);
  EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}, LayerBit(3)).has_value());
  EXPECT_TRUE(Ray({0, 0, 0}, {0, 0, 1}, LayerBit(31)).has_value());
  EXPECT_TRUE(Sweep({0, 0, 1}, 20, LayerBit(31)).has_value());
  EXPECT_EQ(box.Layer(), 31);
}

TEST_F(PhysicsTest, AMaskedOutBoxNeitherBlocksNorHidesTheOneBehind) {
  AddBox({0, 0, 3}, {1, 1, 1}, 1);
  BoxCollider& behind = AddBox({0, 0, 6}, {1, 1, 1}, 2);
  const auto hit = Sweep({0, 0, 1}, 20, LayerBit(2));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &behind);
  const auto ray = Ray({0, 0, 0}, {0, 0, 1}, LayerBit(2));
  ASSERT_TRUE(ray.has_value());
  EXPECT_EQ(ray->collider, &behind);
}

// ---- switching off ----

TEST_F(PhysicsTest, ASwitchedOffColliderIsInvisibleToEveryQueryUntilSwitchedOn) {
  struct Way {
    const char* name;
    void (*set)(BoxCollider&, bool on);
  };
  const Way ways[] = {
      {"component", [](BoxCollider& c, bool on) { c.SetEnabled(on); }},
      {"node", [](BoxCollider& c, bool on) { c.GetNode().SetActive(on); }},
      {"parent", [](BoxCollider& c, bool on) { c.GetNode().Parent()->SetActive(on); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    World fresh(engine::WorldOptions{.seed = 1, .logToStderr = false});
    Node* parent = fresh.CreateNode("parent");
    Node* node = parent->CreateChild("box");
    node->SetLocalPosition({0, 0, 5});
    BoxCollider& box = node->AddComponent<BoxCollider>();
    PhysicsWorld& physics = fresh.Service<PhysicsWorld>();
    auto seen = [&] {
      const bool swept = physics.BoxCast(Vec3(0), Vec3(0.5f), IdentityQuat(), {0, 0, 1}, 20, kAllLayers).has_value();
      const bool rayed = physics.Raycast(Vec3(0), {0, 0, 1}, 20, kAllLayers).has_value();
      const bool overlapped = !physics.OverlapBox({0, 0, 5}, Vec3(0.5f), IdentityQuat(), kAllLayers).empty();
      EXPECT_EQ(swept, rayed);
      EXPECT_EQ(swept, overlapped);
      return swept && rayed && overlapped;
    };
    EXPECT_TRUE(seen());
    way.set(box, false);
    EXPECT_FALSE(box.IsInQueries());
    EXPECT_EQ(physics.ActiveColliderCount(), 0u);
    EXPECT_FALSE(seen());
    node->SetLocalPosition({0, 0, 8});  // moved while off: comes back where it is now
    fresh.StepFrames(1);
    way.set(box, true);
    EXPECT_TRUE(box.IsInQueries());
    EXPECT_EQ(physics.ActiveColliderCount(), 1u);
    const auto hit = physics.Raycast(Vec3(0), {0, 0, 1}, 20, kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 7.5f, kTolerance);
  }
}

// Colliders leave and join in any order, and each query still sees exactly those switched on
// where their nodes are now.
TEST_F(PhysicsTest, CollidersSwitchedOffAndOnInAnyOrderAreSeenExactlyWhileOn) {
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 12; ++i) boxes.push_back(&AddBox({3.0f * static_cast<float>(i), 0, 0}));
  std::vector<bool> on(boxes.size(), true);
  auto expectSeen = [&](const char* step) {
    SCOPED_TRACE(step);
    size_t count = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const auto found = Overlap(boxes[i]->GetNode().Position());
      EXPECT_EQ(Contains(found, boxes[i]), on[i]) << "box " << i;
      EXPECT_EQ(found.size(), on[i] ? 1u : 0u) << "box " << i;
      count += on[i];
    }
    EXPECT_EQ(Physics().ActiveColliderCount(), count);
  };
  for (int i : {5, 0, 11, 6, 1, 10}) {
    boxes[i]->SetEnabled(false);
    on[i] = false;
  }
  expectSeen("six off");
  for (int i : {0, 11}) {
    boxes[i]->SetEnabled(true);
    on[i] = true;
  }
  for (BoxCollider* box : boxes) box->GetNode().SetLocalPosition(box->GetNode().LocalPosition() + Vec3(0, 5, 0));
  expectSeen("two back on, all moved");
  boxes[3]->GetNode().Destroy();
  world_.StepFrames(1);
  boxes.erase(boxes.begin() + 3);
  on.erase(on.begin() + 3);
  for (size_t i = 0; i < boxes.size(); ++i) {
    boxes[i]->SetEnabled(i % 2 == 0);
    on[i] = i % 2 == 0;
    boxes[i]->GetNode().SetLocalPosition(boxes[i]->GetNode().LocalPosition() + Vec3(0, 0, 5));
  }
  expectSeen("one destroyed, every other on, all moved");
}

TEST_F(PhysicsTest, AColliderOnAnInactiveNodeStaysOutUntilTheNodeIsActivated) {
  Node* node = world_.CreateNode("box");
  node->SetActive(false);
  node->SetLocalPosition({0, 0, 5});
  BoxCollider& box = node->AddComponent<BoxCollider>();
  EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}).has_value());
  EXPECT_FALSE(box.IsInQueries());
  node->SetActive(true);
  EXPECT_TRUE(Ray({0, 0, 0}, {0, 0, 1}).has_value());
}

TEST_F(PhysicsTest, ADestroyedColliderIsGoneAfterTheFrame) {
  BoxCollider& doomed = AddBox({0, 0, 5});
  Node* parent = world_.CreateNode("parent");
  AddBox({0, 0, 9}, {1, 1, 1}, 0, IdentityQuat(), parent);
  BoxCollider& kept = AddBox({0, 0, 12});
  EXPECT_EQ(Physics().ActiveColliderCount(), 3u);
  doomed.GetNode().Destroy();
  parent->Destroy();
  const auto before = Ray({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(before->collider, &doomed);  // destruction waits for the end of the frame
  world_.StepFrames(1);
  EXPECT_EQ(Physics().ActiveColliderCount(), 1u);
  const auto hit = Sweep({0, 0, 1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &kept);
  EXPECT_TRUE(Overlap({0, 0, 5}).empty());
}

// ---- rays and overlaps ----

TEST_F(PhysicsTest, RaycastFindsTheFirstBoxWithPointNormalAndDistance) {
  AddBox({0, 0, 30});
  BoxCollider& first = AddBox({0, 0, 10}, {2, 2, 2});
  const auto hit = Ray({0.5f, 0.25f, 0}, {0, 0, 2});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &first);
  EXPECT_NEAR(hit->distance, 9.0f, kTolerance);
  ExpectNear(hit->point, {0.5f, 0.25f, 9});
  ExpectNear(hit->normal, {0, 0, -1});
  // From above, at an angle.
  const auto slanted = Ray({0, 10, 5}, {0, -9, 5});
  ASSERT_TRUE(slanted.has_value());
  EXPECT_EQ(slanted->collider, &first);
  ExpectNear(slanted->point, {0, 1, 10});
  ExpectNear(slanted->normal, {0, 1, 0});
  EXPECT_NEAR(slanted->distance, glm::length(Vec3(0, -9, 5)), kTolerance);
  // Its reach is a hard limit; infinity reaches far boxes precisely.
  EXPECT_FALSE(Ray({0.5f, 0.25f, 0}, {0, 0, 1}, kAllLayers, 8.9f).has_value());
  AddBox({40, 0, 0}, {1, 1, 1});
  const auto far = Ray({-500, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(far.has_value());
  EXPECT_NEAR(far->distance, 539.5f, kTolerance);
  EXPECT_FALSE(Ray({0, 0, 0}, {0, 1, 0}).has_value());
}

// A ray that starts inside a box passes out of it, whichever way it points, to the next box.
TEST_F(PhysicsTest, RaycastIgnoresTheBoxItStartsIn) {
  AddBox({0, 0, 0}, {2, 2, 2});
  const Vec3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
  std::vector<BoxCollider*> beyond;
  for (const Vec3& d : directions) beyond.push_back(&AddBox(glm::normalize(d) * 6.0f, {1, 1, 1}));
  for (size_t i = 0; i < beyond.size(); ++i) {
    SCOPED_TRACE(Describe(directions[i]));
    const Vec3 start = glm::normalize(directions[i]) * 0.5f;  // 0.5 inside its far face
    const auto hit = Ray(start, directions[i]);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, beyond[i]);
  }
  // Standing on its surface is not inside: the box is hit at once.
  const auto onFace = Ray({0, 0, -1}, {0, 0, 1});
  ASSERT_TRUE(onFace.has_value());
  EXPECT_NEAR(onFace->distance, 0.0f, kTolerance);
}

TEST_F(PhysicsTest, OverlapBoxListsEveryInterpenetratingColliderOnce) {
  BoxCollider& same = AddBox({0, 0, 0});
  BoxCollider& deep = AddBox({0.4f, 0, 0});
  BoxCollider& shallow = AddBox({0, 0, 0.99f});  // 1 cm in
  BoxCollider& turned = AddBox({0.8f, 0.8f, 0}, {1, 1, 1}, 0, engine::EulerDegrees(0, 0, 45));
  AddBox({0, 1.0f, 0});          // touching only
  AddBox({0, 0, 1.5f});          // apart
  AddBox({1.1f, 1.1f, 0}, {1, 1, 1}, 0, engine::EulerDegrees(0, 0, 45));  // apart, though the bounding boxes meet
  const auto found = Overlap({0, 0, 0});
  EXPECT_EQ(found.size(), 4u);
  for (const BoxCollider* c : {&same, &deep, &shallow, &turned}) EXPECT_TRUE(Contains(found, c));
}

}  // namespace
