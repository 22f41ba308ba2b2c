// The camera: view and projection, pixels to rays and world points to pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

using engine::BoxCollider;
using engine::Camera;
using engine::Node;
using engine::Ray;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

namespace {

// Width over height is 0.5625, so the horizontal view is narrower than the vertical one, and a
// swapped aspect ratio would show up in the edge test.
constexpr Vec2 kPortrait{1080, 1920};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Distance from a point to the line of a ray.
float DistanceToRay(const Ray& ray, const Vec3& point) {
  const Vec3 offset = point - ray.origin;
  // Taking away the part of the offset that lies along the ray leaves the perpendicular part. This
  // needs a unit direction, and it measures to the whole line: with the origin at zero and a ray
  // along +z, the point (3, 0, -5) is 3 away although it lies behind. The round-trip test
  // therefore checks the side separately.
  return glm::length(offset - ray.direction * glm::dot(offset, ray.direction));
}

// A camera above and behind a board at the origin, looking down at it, as the game's is.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    node_ = world_.CreateNode("camera");
    // Position comes before aim, since the look-at direction starts where the node stands: here
    // (-2, -14, 10) before normalising.
    node_->SetLocalPosition({2, 14, -9});
    node_->LookAt({0, 0, 1});
    camera_ = &node_->AddComponent<Camera>();
  }

  // The default initializer builds the world before the constructor body creates nodes in it. The
  // two pointers below borrow from it and are valid only while it lives.
  World world_{engine::WorldOptions{.seed = 1, .logToStderr = false}};
  Node* node_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(CameraTest, ViewMatrixPutsTheCameraAtTheOriginLookingAlongPlusZ) {
  const engine::Mat4 view = camera_->ViewMatrix();
  ExpectNear(Vec3(view * Vec4(node_->Position(), 1)), {0, 0, 0});
  ExpectNear(Vec3(view * Vec4(node_->Position() + node_->Forward() * 5.0f, 1)), {0, 0, 5});
  ExpectNear(Vec3(view * Vec4(node_->Position() + node_->Up(), 1)), {0, 1, 0});
  ExpectNear(Vec3(view * Vec4(node_->Position() + node_->Right(), 1)), {1, 0, 0});
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToTheDepthRange) {
  const engine::Mat4 projection = camera_->ProjectionMatrix(0.5f);
  const Vec4 nearPoint = projection * Vec4(0, 0, camera_->nearClip, 1);
  const Vec4 farPoint = projection * Vec4(0, 0, camera_->farClip, 1);
  EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
  EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
  // The top edge of the view is half the vertical field of view above the axis.
  const float up = std::tan(glm::radians(camera_->fieldOfView * 0.5f));
  // With a 60 degree field of view, tan(30) is 0.577, so at depth 10 the top edge is 5.77 up and,
  // at aspect 0.5, the side edge is 2.89 across. Both must land on 1 after the division by w.
  const Vec4 top = projection * Vec4(0, up * 10, 10, 1);
  EXPECT_NEAR(top.y / top.w, 1.0f, 1e-4f);
  const Vec4 side = projection * Vec4(up * 0.5f * 10, 0, 10, 1);  // narrower by the aspect
  EXPECT_NEAR(side.x / side.w, 1.0f, 1e-4f);
}

TEST_F(CameraTest, TheCentrePixelLooksAlongTheForwardAxis) {
  const Ray ray = camera_->ScreenPointToRay(kPortrait * 0.5f, kPortrait);
  ExpectNear(ray.direction, node_->Forward());
  ExpectNear(ray.origin, node_->Position() + node_->Forward() * camera_->nearClip);
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, EdgePixelsAreHalfTheFieldOfViewOffTheAxisAndTopIsUp) {
  const Ray top = camera_->ScreenPointToRay({kPortrait.x * 0.5f, 0}, kPortrait);
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, node_->Forward()))), 30.0f, 1e-2f);
  EXPECT_GT(glm::dot(top.direction, node_->Up()), 0);  // pixel y grows downwards
  const Ray right = camera_->ScreenPointToRay({kPortrait.x, kPortrait.y * 0.5f}, kPortrait);
  EXPECT_GT(glm::dot(right.direction, node_->Right()), 0);
  // The aspect scales the tangent, not the angle: atan(0.577 * 0.5625) is about 18 degrees,
  // whereas scaling the angle itself would give 16.9.
  const float halfWidth = std::atan(std::tan(glm::radians(30.0f)) * kPortrait.x / kPortrait.y);
  EXPECT_NEAR(std::acos(glm::dot(right.direction, node_->Forward())), halfWidth, 1e-4f);
}

TEST_F(CameraTest, APointOnScreenMapsBackToARayThroughIt) {
  // The last point is only about 0.37 ahead of the camera and some 44 degrees off the axis,
  // outside the 30 degree half view. It must still get a pixel, one beyond the screen edge, so the
  // mapping may not reject points for being off screen.
  const Vec3 points[] = {{0, 0, 1}, {3, 0, 4}, {-4, 1, -2}, {0.5f, -2, 7}, {2, 13.9f, -8.5f}};
  for (const Vec3& point : points) {
    SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y) + "," + std::to_string(point.z));
    const auto pixel = camera_->WorldToScreenPoint(point, kPortrait);
    ASSERT_TRUE(pixel.has_value());
    const Ray ray = camera_->ScreenPointToRay(*pixel, kPortrait);
    // The allowance grows with distance, because a small error in the pixel is an error in angle:
    // 10 units away it is 0.0101.
    EXPECT_LT(DistanceToRay(ray, point), 1e-3f * glm::length(point - ray.origin) + 1e-4f);
    EXPECT_GT(glm::dot(point - ray.origin, ray.direction), 0);
  }
}

TEST_F(CameraTest, WorldToScreenPointFollowsThePixelConventionAndSkipsPointsBehind) {
  const Vec3 ahead = node_->Position() + node_->Forward() * 10.0f;
  const auto centre = camera_->WorldToScreenPoint(ahead, kPortrait);
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, kPortrait.x * 0.5f, 1e-2f);
  EXPECT_NEAR(centre->y, kPortrait.y * 0.5f, 1e-2f);
  // One unit at depth 10 is about 166 pixels either way, so these land near y 794 and x 706,
  // against a centre of (540, 960).
  const auto higher = camera_->WorldToScreenPoint(ahead + node_->Up(), kPortrait);
  const auto righter = camera_->WorldToScreenPoint(ahead + node_->Right(), kPortrait);
  ASSERT_TRUE(higher && righter);
  EXPECT_LT(higher->y, centre->y);
  EXPECT_GT(righter->x, centre->x);
  EXPECT_FALSE(camera_->WorldToScreenPoint(node_->Position() - node_->Forward() * 3.0f, kPortrait).has_value());
  // Barely behind the camera plane but 3 to the side: the sign of the depth decides, not the
  // distance from the camera. Dividing by such a small negative depth would give a mirrored,
  // far-off pixel.
  EXPECT_FALSE(camera_->WorldToScreenPoint(node_->Position() + node_->Right() * 3.0f - node_->Forward() * 0.01f, kPortrait).has_value());
}

// A tap on a box drawn on screen hits that box and not its neighbour.
TEST_F(CameraTest, ARayFromTheScreenPointOfABoxHitsIt) {
  // The explicit return type matters: plain deduction would drop the reference and return a copy,
  // whose address could not match the collider that the ray reports.
  auto addBox = [&](const Vec3& at) -> BoxCollider& {
    Node* n = world_.CreateNode("vehicle");
    n->SetLocalPosition(at);
    return n->AddComponent<BoxCollider>(Vec3(0, 0.5f, 0), Vec3(1, 1, 2));
  };
  BoxCollider& left = addBox({-1.5f, 0, 0});
  BoxCollider& right = addBox({1.5f, 0, 3});
  for (BoxCollider* target : {&left, &right}) {
    const auto pixel = camera_->WorldToScreenPoint(target->BoundsCenter(), kPortrait);
    ASSERT_TRUE(pixel.has_value());
    const Ray ray = camera_->ScreenPointToRay(*pixel, kPortrait);
    // No frame has been stepped since the boxes were added, so the query has to see new colliders
    // at once.
    const auto hit = world_.Service<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction,
                                                                    camera_->farClip, engine::kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, target);
  }
}

}  // namespace
