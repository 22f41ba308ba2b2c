// The SDL2 platform backend: letterboxing, events turned into pointer input and
// application notifications, the frame loop, and PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/image_file.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "support/test_world.h"

using engine::AppEvent;
using engine::Letterbox;
using engine::PointerInput;
using engine::RenderSystem;
using engine::SdlApp;
using engine::Vec2;
using engine::World;

namespace {

void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// The scale is the smaller of 1920 / 540 and 960 / 960, so 1, and the spare width is split evenly:
// (1920 - 540) / 2 = 690 on each side.
TEST(PlatformLetterbox, WiderWindowGetsBarsLeftAndRight) {
  const Vec2 logical(540, 960);
  const Letterbox box = Letterbox::Fit(logical, Vec2(1920, 960));
  EXPECT_FLOAT_EQ(box.x, 690);
  EXPECT_FLOAT_EQ(box.y, 0);
  EXPECT_FLOAT_EQ(box.width, 540);
  EXPECT_FLOAT_EQ(box.height, 960);
  ExpectNear(box.ToLogical(Vec2(690, 0), logical), Vec2(0, 0));
  ExpectNear(box.ToLogical(Vec2(960, 480), logical), Vec2(270, 480));
  // Points on a bar are not clamped to the picture's edge: 100 - 690 gives -590, so a caller can
  // tell that the point lies outside.
  EXPECT_LT(box.ToLogical(Vec2(100, 480), logical).x, 0);  // on the bar
}

// Here the width limits the scale: 270 / 540 = 0.5, which makes the picture 480 high with bars of
// (1000 - 480) / 2 = 260. Going back, window y 500 becomes (500 - 260) / 0.5 = 480.
TEST(PlatformLetterbox, TallerWindowGetsBarsAboveAndBelow) {
  const Vec2 logical(540, 960);
  const Letterbox box = Letterbox::Fit(logical, Vec2(270, 1000));
  EXPECT_FLOAT_EQ(box.width, 270);
  EXPECT_FLOAT_EQ(box.height, 480);
  EXPECT_FLOAT_EQ(box.y, 260);
  ExpectNear(box.ToLogical(Vec2(135, 500), logical), Vec2(270, 480));
  ExpectNear(box.ToLogical(Vec2(270, 740), logical), Vec2(540, 960));
}

TEST(PlatformSafeArea, TheWindowLessItsBarsAndInsetsLandsInLogicalPixels) {
  using engine::Rect;
  using engine::ScreenInsets;
  const Vec2 phone(1080, 2340);
  struct Case {
    const char* what;
    Rect window;  // display coordinates
    // The part of the display left free by system bars, in the same coordinates as `window`;
    // nullopt stands for a display that gives none.
    std::optional<Rect> usable;
    // In the order top, bottom, left, right, measured in window pixels, so they are divided by the
    // letterbox scale: 132 in a window twice the picture's size costs 66 logical pixels.
    ScreenInsets insets;
    Vec2 logical;
    Rect safe;
  };
  // On each side the larger of the display's bar and the inset counts, less the letterbox bar
  // there. With bars of 260, a left inset of 200 costs nothing and a right one of 300 costs 40,
  // leaving 1040 of 1080. For the window at y 50 with usable space from y 90, the top loses 90 -
  // 50 = 40.
  const Case cases[] = {
      {"a desktop window is all safe", {300, 40, 1080, 2340}, std::nullopt, {}, phone, {0, 0, 1080, 2340}},
      {"a simulated notch and home bar", {0, 0, 1080, 2340}, std::nullopt, {132, 102, 0, 0}, phone, {0, 132, 1080, 2106}},
      {"the window twice the picture: window pixels count half", {0, 0, 2160, 4680}, std::nullopt, {132, 102, 0, 0}, phone,
       {0, 66, 1080, 2223}},
      // 1600 wide for 1080: bars of 260 at the sides; a side inset inside a bar costs nothing.
      {"insets on the letterbox's bars", {0, 0, 1600, 2340}, std::nullopt, {0, 0, 200, 300}, phone, {0, 0, 1040, 2340}},
      {"a status bar and a navigation bar from the display", {0, 0, 1080, 2340}, Rect{0, 80, 1080, 2140}, {}, phone,
       {0, 80, 1080, 2140}},
      {"the larger of the display's bar and the inset wins", {0, 0, 1080, 2340}, Rect{0, 80, 1080, 2260}, {132, 0, 0, 0}, phone,
       {0, 132, 1080, 2208}},
      {"a window placed away from the display's corner", {100, 50, 540, 960}, Rect{0, 90, 1920, 1000}, {}, {540, 960},
       {0, 40, 540, 920}},
      {"insets that meet leave nothing, not less", {0, 0, 540, 960}, std::nullopt, {600, 500, 0, 0}, {540, 960}, {0, 600, 540, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null pointer tells the function that there is no usable rectangle, which differs from
    // passing an empty one.
    const Rect safe = engine::SafeAreaOfWindow(c.window, c.usable ? &*c.usable : nullptr, c.insets, c.logical);
    EXPECT_NEAR(safe.x, c.safe.x, 0.01f);
    EXPECT_NEAR(safe.y, c.safe.y, 0.01f);
    EXPECT_NEAR(safe.w, c.safe.w, 0.01f);
    EXPECT_NEAR(safe.h, c.safe.h, 0.01f);
  }
}

// Records the application notifications a component receives.
class Recorder : public engine::Component {
 public:
  // One word per notification in order of arrival, so a repeated or swapped notification shows up
  // in the comparison.
  std::vector<std::string> events;

 protected:
  void OnPaused(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
  void OnFocusChanged(bool hasFocus) override { events.push_back(hasFocus ? "focus" : "blur"); }
};

// The position's unit depends on the type: finger events carry fractions of the window from 0 to
// 1, mouse events carry window pixels.
AppEvent Event(AppEvent::Type type, Vec2 position = {0, 0}, int64_t finger = 0) {
  AppEvent e;
  e.type = type;
  e.position = position;
  e.finger = finger;
  return e;
}

TEST(PlatformEvents, FirstFingerAndLeftMouseDrivePointerInLogicalPixels) {
  World world;
  SdlApp app(world);  // not opened: the window is the logical size
  app.SetLogicalSize(Vec2(540, 960));
  PointerInput& pointer = world.Service<PointerInput>();
  EXPECT_EQ(pointer.ScreenSize(), Vec2(540, 960));

  // The fractions are scaled by the window size: 0.5 * 540 = 270 and 0.25 * 960 = 240. Finger 7 is
  // the first one down, so it owns the pointer until it is lifted.
  app.HandleEvent(Event(AppEvent::Type::FingerDown, Vec2(0.5f, 0.25f), 7));
  EXPECT_TRUE(pointer.PrimaryPointerHeld());
  EXPECT_EQ(pointer.TouchCount(), 1);
  ExpectNear(pointer.PrimaryPosition(), Vec2(270, 240));
  // A second finger neither moves nor releases the pointer.
  app.HandleEvent(Event(AppEvent::Type::FingerDown, Vec2(0.9f, 0.9f), 8));
  app.HandleEvent(Event(AppEvent::Type::FingerUp, Vec2(0.9f, 0.9f), 8));
  ExpectNear(pointer.PrimaryPosition(), Vec2(270, 240));
  EXPECT_TRUE(pointer.PrimaryPointerHeld());
  app.HandleEvent(Event(AppEvent::Type::FingerUp, Vec2(0.5f, 0.25f), 7));
  EXPECT_FALSE(pointer.PrimaryPointerHeld());

  // The window counts as the logical size here, so the mouse position passes through unchanged. A
  // mouse press holds the pointer but adds no touch.
  app.HandleEvent(Event(AppEvent::Type::MouseDown, Vec2(100, 200)));
  ExpectNear(pointer.PrimaryPosition(), Vec2(100, 200));
  EXPECT_EQ(pointer.TouchCount(), 0);
  // Held changes as soon as the event is handled, while Down is read after a frame step.
  world.StepFrames(1);
  EXPECT_TRUE(pointer.PrimaryPointerDown());
  app.HandleEvent(Event(AppEvent::Type::MouseUp, Vec2(100, 200)));
  EXPECT_FALSE(pointer.PrimaryPointerHeld());
}

// Seven events must give four notifications: the second FocusLost adds nothing, Minimized and
// WillEnterBackground share one pause, and DidEnterForeground and Restored share one resume. The
// recorder is created before the events are sent, so it hears them from the first.
TEST(PlatformEvents, PauseAndFocusAreSentOncePerChange) {
  World world;
  Recorder& recorder = world.CreateNode("recorder")->AddComponent<Recorder>();
  SdlApp app(world);
  app.HandleEvent(Event(AppEvent::Type::FocusLost));
  app.HandleEvent(Event(AppEvent::Type::FocusLost));
  app.HandleEvent(Event(AppEvent::Type::Minimized));
  app.HandleEvent(Event(AppEvent::Type::WillEnterBackground));
  app.HandleEvent(Event(AppEvent::Type::DidEnterForeground));
  app.HandleEvent(Event(AppEvent::Type::Restored));
  app.HandleEvent(Event(AppEvent::Type::FocusGained));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  // PumpEvents returns whether the application should go on, so its answer flips once Quit has
  // been handled.
  EXPECT_TRUE(app.PumpEvents());
  app.HandleEvent(Event(AppEvent::Type::Quit));
  EXPECT_FALSE(app.PumpEvents());
}

TEST(PlatformWindow, MapsWindowPixelsThroughTheLetterboxAndRunsFrames) {
  World world;
  SdlApp app(world);
  SdlApp::Options options;
  options.width = 160;
  options.height = 240;
  options.windowWidth = 480;  // wider than the picture: bars left and right
  options.windowHeight = 240;
  options.hidden = true;
  options.vsync = false;
  std::string error;
  // A machine that can't open a window skips the test instead of failing it.
  if (!app.Open(options, &error)) GTEST_SKIP() << "no window: " << error;
  // The numbers below hold only for a window of 480 x 240: the scale is 1 and each bar is (480 -
  // 160) / 2 = 160 wide, so window x 240 is logical x 80.
  if (app.WindowSize() != Vec2(480, 240)) GTEST_SKIP() << "the video driver chose another window size";
  ExpectNear(app.WindowToLogical(Vec2(160, 0)), Vec2(0, 0));
  ExpectNear(app.WindowToLogical(Vec2(240, 120)), Vec2(80, 120));

  RenderSystem render(world);
  // The renderer starts after the window is open, since OpenGL calls need a current context.
  ASSERT_TRUE(render.Init(RenderSystem::Backend::OpenGL, 160, 240, &error)) << error;
  engine::Camera& camera = world.CreateNode("camera")->AddComponent<engine::Camera>();
  std::vector<float> deltas;
  app.RunLoop(render, [&](float delta) {
    deltas.push_back(delta);
    world.Step(delta);
    render.RenderFrame(camera, nullptr);
    // Quit is sent from inside the third frame: that frame still completes, and the loop must end
    // without calling back a fourth time.
    if (deltas.size() == 3) app.HandleEvent(Event(AppEvent::Type::Quit));
  });
  ASSERT_EQ(deltas.size(), 3u);
  for (float d : deltas) {
    EXPECT_GE(d, 0.0f);
    // The upper limit keeps a slow frame, such as the first, from reaching the world as one large
    // step.
    EXPECT_LE(d, 0.1f);
  }
  EXPECT_EQ(render.FrameCount(), 3);
}

TEST(PlatformWindow, AWindowWithSimulatedInsetsReportsItsSafeArea) {
  World world;
  SdlApp app(world);
  SdlApp::Options options;
  options.width = 270;
  options.height = 585;
  options.hidden = true;
  options.vsync = false;
  // Top 33 and bottom 25.5. The window is expected at the logical size, so the scale is 1 and the
  // insets come off unchanged: 585 - 33 - 25.5 = 526.5.
  options.insets = {33, 25.5f, 0, 0};
  std::string error;
  if (!app.Open(options, &error)) GTEST_SKIP() << "no window: " << error;
  if (app.WindowSize() != Vec2(270, 585)) GTEST_SKIP() << "the video driver chose another window size";
  const engine::Rect safe = app.SafeArea();
  EXPECT_FLOAT_EQ(safe.x, 0);
  EXPECT_FLOAT_EQ(safe.y, 33);
  EXPECT_FLOAT_EQ(safe.w, 270);
  EXPECT_FLOAT_EQ(safe.h, 585 - 33 - 25.5f);
}

TEST(PlatformWindow, OffscreenDriverIsNoDisplay) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // getenv gives null when the variable isn't set, so that is tested before the string is built.
  if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "only meaningful on the offscreen driver";
  EXPECT_FALSE(SdlApp::HasDisplay());
}

TEST(PlatformPng, WritesAndReadsBackPixels) {
  testing_support::TempDir dir;
  const std::string path = (dir / "shot.png").string();
  std::vector<uint8_t> rgba;
  // Red, green and blue differ within each pixel and from one pixel to the next, so swapped
  // channels, rows or columns would break the comparison. The largest red is 5 * 40 = 200, which
  // still fits a byte.
  for (int i = 0; i < 3 * 2; ++i) rgba.insert(rgba.end(), {uint8_t(i * 40), uint8_t(255 - i), uint8_t(i), 255});
  std::string error;
  ASSERT_TRUE(engine::WritePng(path, rgba, 3, 2, &error)) << error;
  std::vector<uint8_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(engine::ReadPng(path, back, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(back, rgba);

  // The buffer holds 3 * 2 * 4 = 24 bytes, but 4 x 2 pixels need 32.
  EXPECT_FALSE(engine::WritePng(path, rgba, 4, 2, &error));  // wrong size
  // The parent folder doesn't exist, and WritePng is expected to fail rather than create it.
  EXPECT_FALSE(engine::WritePng((dir / "missing" / "shot.png").string(), rgba, 3, 2, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine::ReadPng((dir / "none.png").string(), back, w, h));
}

}  // namespace
