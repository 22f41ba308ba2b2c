// Fitting the board camera to the screen's shape.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "services/screen/camera_viewport_adjuster.h"
#include "support/test_world.h"

using namespace carpool;

TEST(CameraViewport, TallerScreensWidenTheFieldOfViewAndMoveTheHelicopterPoint) {
  const struct {
    engine::Vec2 screen;
    float t, fov, z, roll;
  } cases[] = {
      {{1080, 1920}, 0, 24, 10, -30},
      {{1080, 2400}, 5.0f / 9, 29.2778f, 10 + 5.0f / 9 * 12, -30 - 15 * 5.0f / 9},
      {{300, 1000}, 1, 33.5f, 22, -45},
      {{1500, 2000}, 0, 24, 10, -30},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    auto world = testing_support::MakeWorld(dir.Path());
    engine::Node* holder = world->CreateNode("camera");
    holder->SetActive(false);
    auto& camera = holder->AddComponent<engine::Camera>();
    engine::Node* heli = world->CreateNode("heliPoint", holder);
    heli->SetLocalPosition({0, 5, 10});
    auto& adjuster = holder->AddComponent<CameraViewportAdjuster>();
    adjuster.mainCamera = &camera;
    adjuster.heliPoint = heli;
    adjuster.screenSize = c.screen;
    holder->SetActive(true);
    EXPECT_NEAR(adjuster.LerpValue(), c.t, 1e-4f) << c.screen.y;
    EXPECT_NEAR(camera.fieldOfView, c.fov, 1e-3f) << c.screen.y;
    EXPECT_NEAR(heli->LocalPosition().z, c.z, 1e-3f);
    const engine::Quat expected = engine::EulerDegrees(0, -90, c.roll);
    EXPECT_NEAR(std::abs(glm::dot(heli->Rotation(), expected)), 1.0f, 1e-5f);
  }
}
