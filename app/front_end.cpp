/*
 * Joins the SDL window, the renderer and the level HUD into one view of the world. Samples and
 * insets are only stored until Open reads them, and drawing, presenting and reading back all
 * dereference what Open creates, so they need it to have succeeded. A frame is the camera's view
 * with the HUD canvas's draw list over it; pictures are read back from that same frame.
 */
#include "app/front_end.h"

#include <algorithm>
#include <cstdio>

#include "app/options.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "engine/platform/image_file.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "services/screen/camera_viewport_adjuster.h"
#include "ui/hud/level_hud.h"

namespace carpool {
namespace {

// Draws what a phone would put in the simulated insets, over everything: a notch in the
// middle of an inset edge, a home indicator in the bottom one. Taps go through.
void DrawSimulatedNotch(engine::World& world, engine::Canvas& canvas, const engine::ScreenInsets& insets, engine::Vec2 screen) {
  if (insets == engine::ScreenInsets{}) return;
  engine::Node* overlay = world.CreateNode("SimulatedNotch", &canvas.GetNode());
  overlay->AddComponent<engine::UiRect>().Stretch();
  // Anchors are fractions of the screen with y growing downwards, and a zero sizeDelta makes the
  // rect end exactly at them. Thickness is in pixels; half of it, divided by the canvas scale,
  // gives fully rounded ends.
  auto band = [&](const char* name, engine::Vec2 min, engine::Vec2 max, float thickness, engine::Color color) {
    auto& rect = world.CreateNode(name, overlay)->AddComponent<engine::UiRect>();
    rect.anchorMin = min;
    rect.anchorMax = max;
    rect.sizeDelta = {0, 0};
    auto& image = rect.GetNode().AddComponent<engine::Image>(color);
    image.raycastTarget = false;
    image.cornerRadius = thickness / 2 / canvas.ScaleFactor();
  };
  const engine::Color notch{0.02f, 0.02f, 0.03f, 1};
  const float top = insets.top / screen.y, bottom = insets.bottom / screen.y;
  const float left = insets.left / screen.x, right = insets.right / screen.x;
  // The band starts beyond the edge so that its outer corners are cut off. With a 100 px inset on
  // a 2000 px high screen, top is 0.05 and the band runs from -0.05 to 0.035: 170 px in all, which
  // is the inset times 1.7, with 70 px showing.
  if (top > 0) band("TopNotch", {0.25f, -top}, {0.75f, top * 0.7f}, insets.top * 1.7f, notch);
  if (left > 0) band("LeftNotch", {-left, 0.3f}, {left * 0.7f, 0.7f}, insets.left * 1.7f, notch);
  if (right > 0) band("RightNotch", {1 - right * 0.7f, 0.3f}, {1 + right, 0.7f}, insets.right * 1.7f, notch);
  if (bottom > 0) {
    // A 100 px inset on 2000 px gives a 14 px bar centred at 0.9775, so from pixel 1948 to 1962.
    // The floor of 4 px takes over for insets below about 29 px.
    const float thickness = std::max(insets.bottom * 0.14f, 4.0f);
    const float middle = 1 - bottom * 0.45f, half = thickness / 2 / screen.y;
    band("HomeIndicator", {0.32f, middle - half}, {0.68f, middle + half}, thickness, {0.05f, 0.05f, 0.08f, 0.85f});
  }
}

}  // namespace

FrontEnd::FrontEnd(engine::World& world) : world_(world) {}

FrontEnd::~FrontEnd() {
  // The renderer goes first, while the window it draws into still exists.
  renderer_.reset();
  app_.reset();
}

bool FrontEnd::Open(engine::Vec2 size, bool hidden, std::string* error) {
  app_ = std::make_unique<engine::SdlApp>(world_);
  engine::SdlApp::Options options;
  options.width = static_cast<int>(size.x);
  options.height = static_cast<int>(size.y);
  options.hidden = hidden;
  options.insets = insets_;
  if (!app_->Open(options, error)) return false;
  renderer_ = std::make_unique<engine::RenderSystem>(world_);
  renderer_->SetSamples(samples_);
  if (!renderer_->Init(engine::RenderSystem::Backend::OpenGL, options.width, options.height, error)) return false;
  // Remembered as the value FollowSafeArea compares against, so the HUD is not laid out again
  // until it changes.
  safeArea_ = app_->SafeArea();
  LevelHud& hud = world_.Require<LevelHud>();
  hud.SetScreen(size, safeArea_);
  DrawSimulatedNotch(world_, *hud.canvas, insets_, size);
  world_.Require<CameraViewportAdjuster>().Adjust(size);
  return true;
}

void FrontEnd::FollowSafeArea() {
  const engine::Rect safe = app_->SafeArea();
  if (safe.x == safeArea_.x && safe.y == safeArea_.y && safe.w == safeArea_.w && safe.h == safeArea_.h) return;
  safeArea_ = safe;
  world_.Require<LevelHud>().SetScreen(app_->LogicalSize(), safe);
}

void FrontEnd::Render() {
  // One list kept across frames, so its quads are not allocated again every frame.
  world_.Require<LevelHud>().canvas->BuildDrawList(ui_);
  renderer_->RenderFrame(world_.Require<engine::Camera>(), &ui_);
}

void FrontEnd::Present() { app_->Present(*renderer_); }

void FrontEnd::RunInRealTime(const std::function<void()>& afterStep) {
  app_->RunLoop(*renderer_, [&](float delta) {
    // The safe area comes before the step so that this frame already uses it, and afterStep before
    // Render so that what it changes is drawn in the same frame.
    FollowSafeArea();
    world_.Step(delta);
    afterStep();
    Render();
  });
}

bool FrontEnd::Screenshot(const std::string& path, std::string* error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer_->ReadPixels(rgba, w, h)) {
    if (error) *error = "the frame could not be read back";
    return false;
  }
  return engine::WritePng(path, rgba, w, h, error);
}

bool FrontEnd::OpenForMode(const AppOptions& options, bool offscreen, const char* failure) {
  // SDL picks its video driver when video starts, so this has to precede Open.
  if (offscreen) engine::SdlApp::UseOffscreenDriver();
  SetSamples(options.samples.value_or(offscreen ? 0 : engine::kRendererSamples));
  const WindowInsets& in = options.safeAreaInsets;
  // The values are positional and must follow the field order of ScreenInsets.
  SetSafeAreaInsets({static_cast<float>(in.top), static_cast<float>(in.bottom), static_cast<float>(in.left), static_cast<float>(in.right)});
  std::string error;
  if (Open({static_cast<float>(options.width), static_cast<float>(options.height)}, offscreen, &error)) return true;
  std::fprintf(stderr, "carpool: %s: %s\n", failure, error.c_str());
  return false;
}

bool FrontEnd::SavePicture(const std::string& path, const char* shownAs) {
  // Screenshot only reads back the last frame drawn, so the world is drawn as it stands now first.
  Render();
  std::string error;
  if (!Screenshot(path, &error)) {
    std::fprintf(stderr, "carpool: the picture %s could not be written: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::printf("%s: %s\n", shownAs, path.c_str());
  return true;
}

}  // namespace carpool
