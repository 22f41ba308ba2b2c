#pragma once
// The drawing backend behind RenderSystem: what one frame hands it, and the OpenGL
// implementation (OpenGL 3.3 core or OpenGL ES 3.0, through libepoxy). This header
// includes no GL; gl_renderer.cpp is the only render file that does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class MeshLibrary;
struct RenderSettings;
struct UiDrawList;

// One mesh drawn once this frame.
struct DrawItem {
  const std::string* mesh = nullptr;  // a name in the MeshLibrary; lives through the frame
  Mat4 model{1.0f};
  Color color;
  bool backdrop = false;  // see MeshRenderer::IsBackdrop
};

// Everything a backend needs to draw one frame.
struct FrameData {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  const RenderSettings* settings = nullptr;
  const MeshLibrary* meshes = nullptr;
  const std::vector<DrawItem>* items = nullptr;
  const UiDrawList* ui = nullptr;  // may be null
};

// How the frames of a backend that keeps its still parts were drawn since it started.
struct StillPartsCounts {
  int64_t frames = 0;    // frames drawn
  int64_t fromKept = 0;  // frames that started from the kept picture of the still parts
  int64_t redrawn = 0;   // of those, the frames that drew that picture anew first
  double drawnOver = 0;  // summed over those frames: the share of the frame that what moved may cover
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Makes the offscreen framebuffer of the logical size; false with a reason on failure.
  virtual bool Init(int width, int height, std::string* error) = 0;
  // Changes the logical size.
  virtual void Resize(int width, int height) = 0;
  // Draws the 3D scene, then the interface, into the offscreen framebuffer.
  virtual void Render(const FrameData& frame) = 0;
  // The last frame, RGBA, top row first, alpha 255; false when there is none.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // Copies the last frame into the window's framebuffer at a rectangle (pixels from
  // the bottom-left corner) and clears the rest of the window to black. With the edge
  // filter, a frame shown at its own size is filtered straight into the window.
  virtual void BlitToWindow(int x, int y, int w, int h, int windowWidth, int windowHeight) = 0;
  // Frees GPU objects while the context is still current (the destructor does too).
  virtual void Release() = 0;
  // The multisample count of the framebuffer made at Init (0: none; 1: one sample with
  // the edge filter).
  virtual int Samples() const = 0;
  // Whether a CPU rasteriser may start each frame from a kept picture of the parts that stand
  // still (on by default; it leaves every picture as it was). A GPU always draws everything.
  virtual void KeepStillParts(bool on) = 0;
  virtual StillPartsCounts StillParts() const = 0;
};

// Asks the backend to choose the multisampling from the renderer it runs on.
constexpr int kRendererSamples = -1;
// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool IsSoftwareRenderer(const std::string& renderer);
// The smoothing a renderer affords: 4 samples on a GPU; on a CPU rasteriser, where each
// sample costs nearly as much as a pixel (2 cost as much as 4), 1 with the edge filter.
int DefaultSamples(const std::string& renderer);

// The OpenGL backend; it draws with the GL context current when Init is called.
// `samples` asks for multisampling of the offscreen framebuffer (0: none; 1: none but a
// post-process edge filter; kRendererSamples: DefaultSamples of the context's renderer).
std::unique_ptr<RenderBackend> MakeGlBackend(int samples);

}  // namespace engine
