#pragma once
// The renderer: walks the scene for enabled MeshRenderers on active nodes and playing
// ParticleEffects, lights them with the World's RenderSettings (hemisphere ambient, one
// directional light, linear fog), draws them from a Camera, then the interface quads, into
// an offscreen framebuffer of a fixed logical size.
//
// The OpenGL backend draws with the GL context that is current when Init is called
// (SdlApp::Open makes one). Destroy the RenderSystem, or call Shutdown, before that
// context goes away. The Null backend draws nothing and needs no context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_renderer.h"

namespace engine {

class Camera;
class World;
struct UiDrawList;

class RenderSystem {
 public:
  enum class Backend { Null, OpenGL };

  explicit RenderSystem(World& world);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Multisampling of the OpenGL framebuffer (0: none; kRendererSamples: what the renderer
  // affords); takes effect at Init.
  void SetSamples(int samples) { samples_ = samples; }
  // Whether a CPU rasteriser starts each frame from a kept picture of the parts that stood
  // still (RenderBackend::KeepStillParts); on unless turned off.
  void SetKeepStillParts(bool on);
  // How the frames were drawn (all zero on the Null backend).
  StillPartsCounts StillParts() const { return gpu_ ? gpu_->StillParts() : StillPartsCounts{}; }
  // The multisampling the framebuffer got (0 without one, or on the Null backend).
  int Samples() const { return gpu_ ? gpu_->Samples() : 0; }
  // Starts a backend with a logical framebuffer size; false (with a reason) on failure.
  bool Init(Backend backend, int width, int height, std::string* error = nullptr);
  // Changes the logical framebuffer size.
  void Resize(int width, int height);
  // Draws one frame: the scene seen from `camera`, then `ui` (may be null) on top.
  void RenderFrame(const Camera& camera, const UiDrawList* ui);
  // The last frame, RGBA, top row first, alpha forced to 255; false without one.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // Copies the last frame into the current window framebuffer (pixels from its
  // bottom-left corner), black elsewhere; used by SdlApp::Present.
  void BlitToWindow(int x, int y, int w, int h, int windowWidth, int windowHeight);
  // Stops the backend and frees its GPU objects (the context must still be current).
  void Shutdown();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsReady() const { return ready_; }
  // Frames rendered since Init.
  int64_t FrameCount() const { return frameCount_; }
  // Meshes drawn in the last frame, particles included.
  size_t DrawCount() const { return items_.size(); }

 private:
  void CollectScene();

  World& world_;
  std::unique_ptr<RenderBackend> gpu_;
  bool ready_ = false;
  int samples_ = 4;
  bool keepStillParts_ = true;
  int width_ = 0;
  int height_ = 0;
  int64_t frameCount_ = 0;
  std::vector<DrawItem> items_;
};

}  // namespace engine
