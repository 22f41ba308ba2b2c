#include "app/front_end.h"

#include <cstdio>

#include "app/options.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "engine/platform/image_file.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "services/screen/camera_viewport_adjuster.h"
#include "ui/hud/level_hud.h"

namespace carpool {

FrontEnd::FrontEnd(engine::World& world) : world_(world) {}

FrontEnd::~FrontEnd() {
  renderer_.reset();
  app_.reset();
}

bool FrontEnd::Open(engine::Vec2 size, bool hidden, std::string* error) {
  app_ = std::make_unique<engine::SdlApp>(world_);
  engine::SdlApp::Options options;
  options.width = static_cast<int>(size.x);
  options.height = static_cast<int>(size.y);
  options.hidden = hidden;
  if (!app_->Open(options, error)) return false;
  renderer_ = std::make_unique<engine::RenderSystem>(world_);
  renderer_->SetSamples(samples_);
  if (!renderer_->Init(engine::RenderSystem::Backend::OpenGL, options.width, options.height, error)) return false;
  world_.Require<LevelHud>().SetScreen(size);
  world_.Require<CameraViewportAdjuster>().Adjust(size);
  return true;
}

void FrontEnd::Render() {
  // One list kept across frames, so its quads are not allocated again every frame.
  world_.Require<LevelHud>().canvas->BuildDrawList(ui_);
  renderer_->RenderFrame(world_.Require<engine::Camera>(), &ui_);
}

void FrontEnd::RunInRealTime(const std::function<void()>& afterStep) {
  app_->RunLoop(*renderer_, [&](float delta) {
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
  if (offscreen) {
    engine::SdlApp::UseOffscreenDriver();
    SetSamples(0);
  }
  std::string error;
  if (Open({static_cast<float>(options.width), static_cast<float>(options.height)}, offscreen, &error)) return true;
  std::fprintf(stderr, "carpool: %s: %s\n", failure, error.c_str());
  return false;
}

bool FrontEnd::SavePicture(const std::string& path, const char* shownAs) {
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
