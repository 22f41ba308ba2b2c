#pragma once
// What the player sees: the window (or an offscreen one when headless), the renderer
// and the interface drawn over the board.
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {
class RenderSystem;
class SdlApp;
class World;
}  // namespace engine

namespace carpool {

class LevelHud;

class FrontEnd {
 public:
  explicit FrontEnd(engine::World& world);
  ~FrontEnd();

  // Opens a window of `size` (hidden when offscreen) with the renderer and the level HUD.
  bool Open(engine::Vec2 size, bool hidden, std::string* error);
  // Multisampling of the frame (before Open): 4 is smooth, 0 is fastest.
  void SetSamples(int samples) { samples_ = samples; }
  // Draws the current frame of the world into the framebuffer.
  void Render();
  // Shows the framebuffer in the window.
  void Present();
  // Writes the last drawn frame as a PNG.
  bool Screenshot(const std::string& path, std::string* error);
  // Handles window events; false once the player closed the window.
  bool PumpEvents();
  engine::Vec2 Size() const { return size_; }
  engine::RenderSystem& Renderer() { return *renderer_; }

 private:
  engine::World& world_;
  engine::Vec2 size_{540, 960};
  int samples_ = 4;
  std::unique_ptr<engine::SdlApp> app_;
  std::unique_ptr<engine::RenderSystem> renderer_;
};

}  // namespace carpool
