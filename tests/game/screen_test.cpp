// Fitting the board camera to the screen's shape, and the panels to its safe area.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "services/screen/camera_viewport_adjuster.h"
#include "services/screen/notch_handler.h"
#include "services/screen/safe_area_handler.h"
#include "support/test_world.h"

using namespace carpool;

TEST(CameraViewport, TallerScreensWidenTheFieldOfViewAndMoveTheHelicopterPoint) {
  const struct {
    engine::Vec2 screen;
    // The other three values follow from t: field of view 24 + 9.5t, z 10 + 12t and roll -30 -
    // 15t. For 1080 by 2400, t is 5/9, which gives about 29.28, 16.67 and -38.33. The 1500 by 2000
    // screen is wider in shape than 1080 by 1920, and its t stays at 0 instead of going negative.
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
    // The node stays inactive until the camera, the helicopter point and the screen size are set,
    // so the adjuster does not start with empty pointers.
    holder->SetActive(false);
    auto& camera = holder->AddComponent<engine::Camera>();
    engine::Node* heli = world->CreateNode("heliPoint", holder);
    heli->SetLocalPosition({0, 5, 10});
    auto& adjuster = holder->AddComponent<CameraViewportAdjuster>();
    adjuster.mainCamera = &camera;
    adjuster.heliPoint = heli;
    adjuster.screenSize = c.screen;
    // Activation alone does the fitting. No frame is stepped before the results are checked.
    holder->SetActive(true);
    EXPECT_NEAR(adjuster.LerpValue(), c.t, 1e-4f) << c.screen.y;
    EXPECT_NEAR(camera.fieldOfView, c.fov, 1e-3f) << c.screen.y;
    EXPECT_NEAR(heli->LocalPosition().z, c.z, 1e-3f);
    const engine::Quat expected = engine::EulerDegrees(0, -90, c.roll);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of comparing the components.
    EXPECT_NEAR(std::abs(glm::dot(heli->Rotation(), expected)), 1.0f, 1e-5f);
  }
}

namespace {

// A canvas on a phone's screen with a fitted panel, a backdrop for the notch and a bar at the
// bottom that moves to its safe place on inset screens.
struct NotchScene {
  explicit NotchScene(engine::Vec2 screen, engine::Rect safe) {
    world = testing_support::MakeWorld(dir.Path());
    engine::Node* root = world->CreateNode("Canvas");
    // The whole tree is built while inactive. The handler's pointers are filled in before
    // activation, and the screen and safe area are known by then.
    root->SetActive(false);
    canvas = &root->AddComponent<engine::Canvas>();
    canvas->SetScreen(screen, safe);
    engine::Node* node = world->CreateNode("Panel", root);
    // The handler sits on this outer node, which keeps the full screen. What it fits is the child
    // named View, so the backdrop and the two boxes keep their places relative to the whole
    // screen.
    node->AddComponent<engine::UiRect>().Stretch();
    panel = &world->CreateNode("View", node)->AddComponent<engine::UiRect>();
    panel->Stretch();
    upper = &world->CreateNode("Upper", node)->AddComponent<engine::UiRect>();
    upper->Stretch();
    notchBg = world->CreateNode("NotchBg", node);
    notchBg->SetActive(false);
    // Anchor y 1 is the bottom edge and y grows downwards, so a negative offset goes up. The bar
    // starts 200 units below the mark it may have to move to.
    bottom = Box(node, {0.5f, 1}, {0, -100});  // 100 units above the screen's bottom
    mark = Box(node, {0.5f, 1}, {0, -300});
    handler = &node->AddComponent<NotchHandler>();
    handler->safeAreaTransform = panel;
    handler->upperNotchObjects = {upper};
    handler->notchBg = notchBg;
    handler->bottomSafeArea = bottom;
    handler->bottomSafePosition = mark;
    root->SetActive(true);
    // The order matters: activation starts the handler, the frame lets it act, and the layout then
    // turns the new anchors into the screen rects that the tests read.
    world->StepFrames(1);
    canvas->Layout();
  }
  engine::UiRect* Box(engine::Node* parent, engine::Vec2 anchor, engine::Vec2 position) {
    auto& rect = world->CreateNode("Box", parent)->AddComponent<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = {200, 80};
    return &rect;
  }
  // Declared before the world so that it is built first, as the constructor needs its path, and
  // destroyed last, after the world that uses the folder.
  testing_support::TempDir dir;
  std::unique_ptr<engine::World> world;
  engine::Canvas* canvas = nullptr;
  engine::UiRect *panel = nullptr, *upper = nullptr, *bottom = nullptr, *mark = nullptr;
  engine::Node* notchBg = nullptr;
  NotchHandler* handler = nullptr;
};

void ExpectRectNear(const engine::Rect& r, const engine::Rect& expected, const std::string& what) {
  EXPECT_NEAR(r.x, expected.x, 0.05f) << what;
  EXPECT_NEAR(r.y, expected.y, 0.05f) << what;
  EXPECT_NEAR(r.w, expected.w, 0.05f) << what;
  EXPECT_NEAR(r.h, expected.h, 0.05f) << what;
}

}  // namespace

// The panel keeps the safe area's height, lifted by half the bottom inset; a screen with a
// home bar and no notch would lift its top off the screen, so the top stops at the screen's.
TEST(NotchHandler, PanelsFitTheSafeAreaLiftedByHalfTheBottomInsetAndNeverPastTheTop) {
  // For the notch and home bar the bottom inset is 2340 - 132 - 2106 = 102, and half of it, 51,
  // lifts the panel from 132 to 81. With a home bar only, the top would be -51 and stops at 0,
  // while the bottom still rises by 51 from 2238 to 2187. That panel is therefore shorter than the
  // safe area.
  const struct {
    const char* what;
    engine::Vec2 screen;
    engine::Rect safe;
    engine::Rect panel;  // laid out, screen pixels
  } cases[] = {
      {"whole screen", {1080, 2340}, {0, 0, 1080, 2340}, {0, 0, 1080, 2340}},
      {"notch and home bar", {1080, 2340}, {0, 132, 1080, 2106}, {0, 132 - 51, 1080, 2106}},
      {"home bar only", {1080, 2340}, {0, 0, 1080, 2238}, {0, 0, 1080, 2340 - 153}},
      {"a low notch under a tall home bar", {1080, 2340}, {0, 40, 1080, 2100}, {0, 0, 1080, 2340 - 300}},
      {"turned: notch at the left, bar at the right", {2340, 1080}, {132, 0, 2076, 1080}, {132, 0, 2076, 1080}},
  };
  for (const auto& c : cases) {
    NotchScene scene(c.screen, c.safe);
    ExpectRectNear(scene.panel->ScreenRect(), c.panel, c.what);
    ExpectRectNear(scene.upper->ScreenRect(), c.panel, std::string(c.what) + ": upper notch object");
    EXPECT_GE(scene.panel->anchorMin.y, 0.0f) << c.what;
  }
}

TEST(NotchHandler, InsetScreensShowTheBackdropAndMoveTheBottomBarToItsPlace) {
  {
    // The all-safe screen is the control case. The bar must still be 200 units away from the mark
    // here, or the later check that they coincide would prove nothing.
    NotchScene scene({1080, 2340}, {0, 0, 1080, 2340});
    EXPECT_FALSE(scene.notchBg->ActiveSelf()) << "a screen that is all safe shows no backdrop";
    EXPECT_NE(scene.bottom->ScreenRect().Center(), scene.mark->ScreenRect().Center()) << "nor moves the bottom bar";
  }
  NotchScene scene({1080, 2340}, {0, 132, 1080, 2106});
  EXPECT_TRUE(scene.notchBg->ActiveSelf());
  const engine::Vec2 moved = scene.bottom->ScreenRect().Center(), mark = scene.mark->ScreenRect().Center();
  EXPECT_NEAR(moved.x, mark.x, 0.05f);
  EXPECT_NEAR(moved.y, mark.y, 0.05f);
  // The safe area grows back to the whole screen: the next frame hides the backdrop again.
  scene.canvas->SetScreen({1080, 2340});
  // The handler notices a new safe area while a frame runs, so the backdrop is still in its old
  // state until this step.
  scene.world->StepFrames(1);
  EXPECT_FALSE(scene.notchBg->ActiveSelf());
}

// The first handler watches the screen for all: a changed safe area refits every panel at the
// next frame; a desktop's resolution change and a phone's turn are told to the listeners.
TEST(NotchHandler, TheFirstHandlerWatchesTheScreenForAll) {
  NotchScene scene({1080, 2340}, {0, 0, 1080, 2340});
  engine::Node* other = scene.world->CreateNode("Other", &scene.canvas->GetNode());
  other->AddComponent<engine::UiRect>().Stretch();
  auto& otherPanel = scene.world->CreateNode("View", other)->AddComponent<engine::UiRect>();
  otherPanel.Stretch();
  other->AddComponent<NotchHandler>().safeAreaTransform = &otherPanel;
  NotchHandler::Shared& shared = NotchHandler::State(*scene.world);
  // Handlers are listed in the order they were added, and the one in front does the watching. The
  // second was added while the canvas was already active.
  ASSERT_EQ(shared.instances.size(), 2u);
  EXPECT_EQ(shared.instances.front(), scene.handler);

  int resolutionChanges = 0, turns = 0;
  shared.onResolutionChange.Subscribe(&scene, "test", [&] { ++resolutionChanges; });
  shared.onOrientationChange.Subscribe(&scene, "test", [&] { ++turns; });
  // The screen size stays the same and only the safe area shrinks. The panels must be refitted,
  // but this is not a resolution change, so that counter is still 0 below.
  scene.canvas->SetScreen({1080, 2340}, {0, 132, 1080, 2106});
  scene.world->StepFrames(1);
  scene.canvas->Layout();
  ExpectRectNear(scene.panel->ScreenRect(), {0, 81, 1080, 2106}, "first panel refitted");
  ExpectRectNear(otherPanel.ScreenRect(), {0, 81, 1080, 2106}, "second panel refitted");
  EXPECT_EQ(resolutionChanges, 0);
  // This is the raw safe area height, not the height or place of a lifted panel.
  EXPECT_EQ(NotchHandler::GetSafeAreaSize(*scene.world), engine::Vec2(1080, 2106));
  EXPECT_EQ(NotchHandler::GetCanvasSize(*scene.world), engine::Vec2(1080, 2340));

  // The first one goes; the second watches now.
  scene.handler->GetNode().Destroy();
  // The destroyed node leaves the list during this frame. Its children, the first panel, the
  // backdrop and both boxes, went with it, so from here on only the second panel may be read.
  scene.world->StepFrames(1);
  ASSERT_EQ(shared.instances.size(), 1u);
  scene.canvas->SetScreen({2340, 1080}, {132, 0, 2076, 1080});
  scene.world->StepFrames(1);
  scene.canvas->Layout();
  EXPECT_EQ(resolutionChanges, 1);
  EXPECT_TRUE(NotchHandler::IsLandscape(*scene.world));
  ExpectRectNear(otherPanel.ScreenRect(), {132, 0, 2076, 1080}, "the watch passed on");

  // A phone tells its turns, not its resolution.
  shared.mobilePlatform = true;
  shared.deviceOrientation = ScreenOrientation::Portrait;
  scene.canvas->SetScreen({1080, 2340}, {0, 132, 1080, 2106});
  // The screen turned upright again, but on a phone that shape change alone raises neither event.
  // The resolution counter keeps its 1 from the desktop part.
  scene.world->StepFrames(1);
  EXPECT_EQ(turns, 0);
  EXPECT_EQ(resolutionChanges, 1);
  shared.deviceOrientation = ScreenOrientation::LandscapeRight;
  scene.world->StepFrames(1);
  EXPECT_EQ(turns, 1);
  // The screen is still 1080 by 2340, taller than wide, so this answer does not come from its
  // present shape.
  EXPECT_TRUE(NotchHandler::IsLandscape(*scene.world));
  EXPECT_EQ(shared.resolution, engine::Vec2(1080, 2340));
}

TEST(SafeAreaHandler, ANotchDeviceGetsItsPanelAnchoredToTheSafeAreaLessTheOffset) {
  const struct {
    const char* what;
    engine::Rect safe;
    // Taken off at both ends: with 20, the top goes from 132 to 152 and the height from 2106 to
    // 2066. With -30 the panel would run from -20 to 2360, so it is held to 0 and 2340.
    float heightOffset;
    bool fitted;
    engine::Rect panel;  // laid out, screen pixels
  } cases[] = {
      {"whole screen: left as built", {0, 0, 1080, 2340}, 20, false, {0, 0, 1080, 2340}},
      {"notch and home bar", {0, 132, 1080, 2106}, 0, true, {0, 132, 1080, 2106}},
      {"the offset comes off the top and the bottom", {0, 132, 1080, 2106}, 20, true, {0, 152, 1080, 2066}},
      {"an offset past the screen stops at its edge", {0, 10, 1080, 2320}, -30, true, {0, 0, 1080, 2340}},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    auto world = testing_support::MakeWorld(dir.Path());
    engine::Node* root = world->CreateNode("Canvas");
    root->SetActive(false);
    auto& canvas = root->AddComponent<engine::Canvas>();
    canvas.SetScreen({1080, 2340}, c.safe);
    engine::Node* node = world->CreateNode("Panel", root);
    auto& rect = node->AddComponent<engine::UiRect>();
    rect.Stretch();
    // This handler fits the rect of its own node, with no separate panel to assign, and does not
    // lift it by half the bottom inset as NotchHandler does.
    node->AddComponent<SafeAreaHandler>().heightOffset = c.heightOffset;
    root->SetActive(true);
    world->StepFrames(1);
    canvas.Layout();
    ExpectRectNear(rect.ScreenRect(), c.panel, c.what);
    // The log line is expected exactly when the panel was fitted, so a whole-screen case that
    // happened to give the right rect by being refitted would still fail.
    EXPECT_EQ(world->GetLog().Contains("it is a NotchDevice"), c.fitted) << c.what;
  }
}
