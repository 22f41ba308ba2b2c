#pragma once
// What the player sees: the window (or an offscreen one when headless), the renderer
// and the interface drawn over the board.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/draw_list.h"

namespace engine {
class RenderSystem;
class SdlApp;
class World;
}  // namespace engine

namespace carpool {

class LevelHud;
struct AppOptions;

class FrontEnd {
 public:
  explicit FrontEnd(engine::World& world);
  ~FrontEnd();

  // Opens a window of `size` (hidden when offscreen) with the renderer and the level HUD.
  bool Open(engine::Vec2 size, bool hidden, std::string* error);
  // Multisampling of the frame (before Open): 4 is smooth, 0 is fastest, kRendererSamples
  // what the renderer affords.
  void SetSamples(int samples) { samples_ = samples; }
  // A notch and home bar to keep the interface clear of, in window pixels (before Open).
  void SetSafeAreaInsets(const engine::ScreenInsets& insets) { insets_ = insets; }
  // Draws the current frame of the world into the framebuffer.
  void Render();
  // Shows the last drawn frame in the window, letterboxed, and swaps, as each real-time frame ends.
  void Present();
  // Writes the last drawn frame as a PNG.
  bool Screenshot(const std::string& path, std::string* error);

  // For the executable's modes: opens at the options' size and safe-area insets, a visible
  // window or (`offscreen`) a hidden one on SDL's offscreen driver, without multisampling
  // unless the options ask for it, which keeps software rendering inside a frame's budget; prints
  // "carpool: {failure}: {reason}" when it cannot.
  bool OpenForMode(const AppOptions& options, bool offscreen, const char* failure);
  // Draws the frame and writes it to `path`; prints "{shownAs}: {path}", or why it could not.
  bool SavePicture(const std::string& path, const char* shownAs);
  // Until the window closes or the world quits: steps with the real time since the last
  // frame (at most 0.1 s), runs `afterStep`, draws and shows the frame (not while minimised).
  void RunInRealTime(const std::function<void()>& afterStep);
  engine::RenderSystem& Renderer() { return *renderer_; }

 private:
  // Gives the interface the window's safe area when it changed (a turn, a resize).
  void FollowSafeArea();

  engine::World& world_;
  int samples_ = engine::kRendererSamples;
  engine::ScreenInsets insets_;
  engine::Rect safeArea_;  // the interface's, as last given
  std::unique_ptr<engine::SdlApp> app_;
  std::unique_ptr<engine::RenderSystem> renderer_;
  engine::UiDrawList ui_;
};

}  // namespace carpool
