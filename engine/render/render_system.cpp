/*
 * Flattens the node tree into a list of draw items once per frame and hands that list, with the
 * camera matrices and the World's settings and meshes, to a graphics backend. Init has to succeed
 * before RenderFrame does anything. With the Null backend gpu_ stays empty, so a frame is still
 * counted and its items collected, but nothing is drawn. The items point at mesh names held
 * elsewhere, so the list is rebuilt for each frame and emptied on Shutdown.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/routines/easing.h"

namespace engine {

Color LitFacingUp(const Color& color, const RenderSettings& s) {
  // Normalizing a zero vector would divide by zero, so a missing direction counts as light from
  // straight above.
  const Vec3 light = glm::length(s.lightDirection) > 0 ? glm::normalize(s.lightDirection) : Vec3(0, -1, 0);
  const float diffuse = std::max(-light.y, 0.0f);
  auto lit = [&](float c, float sky, float sun) { return std::clamp(c * (sky + sun * diffuse), 0.0f, 1.0f); };
  return {lit(color.r, s.ambientSkyColor.r, s.lightColor.r), lit(color.g, s.ambientSkyColor.g, s.lightColor.g),
          lit(color.b, s.ambientSkyColor.b, s.lightColor.b), color.a};
}

namespace {

constexpr int kParticleCount = 12;

// The mesh particles are drawn with.
const std::string& ParticleMesh() {
  // Static because draw items keep the address of this string after the call returns.
  static const std::string name = "cube";
  return name;
}

// Adds the little cubes of a playing effect: they fly out from `world`'s origin, fall a
// little, shrink and fade over the effect's duration. Everything follows from the play time.
void AddParticles(const ParticleEffect& effect, const Mat4& world, std::vector<DrawItem>& items) {
  static constexpr Color kPalette[] = {
      {1.0f, 0.85f, 0.25f, 1}, {1.0f, 1.0f, 1.0f, 1}, {1.0f, 0.55f, 0.2f, 1}, {0.95f, 0.95f, 0.6f, 1}};
  // An effect without a positive duration runs over one second, which avoids dividing by zero
  // below.
  const float duration = effect.Duration() > 0 ? effect.Duration() : 1.0f;
  const float t = std::clamp(static_cast<float>(effect.PlayTime()) / duration, 0.0f, 1.0f);
  // The length of the x column stands for the node's whole scale, so particles assume uniform
  // scaling; the node's rotation is not applied to them.
  const float scale = glm::length(Vec3(world[0]));
  const Vec3 origin(world[3]);
  const float travel = Evaluate(Ease::OutQuad, t);  // fast at first, then slowing
  for (int i = 0; i < kParticleCount; ++i) {
    const float angle = 2.39996f * static_cast<float>(i);  // golden angle: evenly spread
    // 7 and 12 share no factor, so i * 7 % 12 takes each value from 0 to 11 once: the rises cover
    // 0.35 to 0.95 in shuffled order instead of climbing steadily with the angle.
    const float rise = 0.35f + 0.6f * static_cast<float>((i * 7) % kParticleCount) / (kParticleCount - 1);
    const Vec3 direction = glm::normalize(Vec3(std::cos(angle), rise, std::sin(angle)));
    // Halfway through, travel is 0.75, so a cube is 0.9 out along its direction and 0.2 down, both
    // times scale. The fall is along world y however the node is turned.
    const Vec3 position = origin + scale * (direction * (1.2f * travel) - Vec3(0, 0.8f * t * t, 0));
    const float size = scale * 0.12f * (1.0f - 0.6f * t);
    // Each glm call multiplies on the right, so a vertex is scaled first, then spun about the
    // cube's own centre, then moved into place.
    Mat4 model = glm::translate(Mat4(1.0f), position);
    model = glm::rotate(model, angle + 6.0f * t, glm::normalize(Vec3(1, 1, 0.3f)));
    model = glm::scale(model, Vec3(size));
    Color color = kPalette[i % 4];
    color.a = 1.0f - t;
    items.push_back({&ParticleMesh(), model, color});
  }
}

// Adds what an active node and its active children draw.
void Walk(const Node& node, const Mat4& parentWorld, std::vector<DrawItem>& items) {
  // Returning here drops the whole subtree, so children of an inactive node are not drawn even if
  // they are active themselves.
  if (!node.ActiveSelf() || node.IsBeingDestroyed()) return;
  const Mat4 world = parentWorld * node.LocalMatrix();
  for (const auto& component : node.Components()) {
    if (!component->Enabled() || component->IsBeingDestroyed()) continue;
    if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
      // The item takes the address of the renderer's own mesh name, so it is usable only while
      // that renderer lives.
      if (!renderer->Mesh().empty())
        items.push_back({&renderer->Mesh(), world, renderer->MaterialColor(), renderer->IsBackdrop()});
    } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
      if (effect->IsPlaying()) AddParticles(*effect, world, items);
    }
  }
  for (const auto& child : node.Children()) Walk(*child, world, items);
}

}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world) {}

RenderSystem::~RenderSystem() { Shutdown(); }

void RenderSystem::SetKeepStillParts(bool on) {
  keepStillParts_ = on;
  // Before Init there is no backend to tell; the stored flag is passed on when Init makes one.
  if (gpu_) gpu_->KeepStillParts(on);
}

bool RenderSystem::Init(Backend backend, int width, int height, std::string* error) {
  // Stopping first makes a repeated Init start afresh, and means that a rejected size also leaves
  // the renderer stopped.
  Shutdown();
  if (width <= 0 || height <= 0) {
    if (error) *error = "the framebuffer size must be positive";
    return false;
  }
  width_ = width;
  height_ = height;
  frameCount_ = 0;
  if (backend == Backend::OpenGL) {
    gpu_ = MakeGlBackend(samples_);
    gpu_->KeepStillParts(keepStillParts_);
    if (!gpu_->Init(width, height, error)) {
      // Dropping the failed backend with ready_ still false turns later RenderFrame calls into
      // no-ops.
      gpu_.reset();
      return false;
    }
  }
  ready_ = true;
  return true;
}

void RenderSystem::Resize(int width, int height) {
  // Refusing non-positive sizes keeps the aspect ratio in RenderFrame free of a zero divisor.
  if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
  width_ = width;
  height_ = height;
  if (gpu_) gpu_->Resize(width, height);
}

void RenderSystem::CollectScene() {
  items_.clear();
  Walk(world_.Root(), Mat4(1.0f), items_);
}

void RenderSystem::RenderFrame(const Camera& camera, const UiDrawList* ui) {
  if (!ready_) return;
  ++frameCount_;
  CollectScene();
  if (!gpu_) return;
  // The frame only borrows: its pointers refer to World services, items_ and the caller's
  // interface list.
  FrameData frame;
  frame.view = camera.ViewMatrix();
  frame.projection = camera.ProjectionMatrix(static_cast<float>(width_) / static_cast<float>(height_));
  frame.settings = &world_.Service<RenderSettings>();
  frame.meshes = &world_.Service<MeshLibrary>();
  frame.items = &items_;
  frame.ui = ui;
  gpu_->Render(frame);
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!gpu_ || frameCount_ == 0) return false;
  return gpu_->ReadPixels(rgba, width, height);
}

void RenderSystem::BlitToWindow(int x, int y, int w, int h, int windowWidth, int windowHeight) {
  if (gpu_ && frameCount_ > 0) gpu_->BlitToWindow(x, y, w, h, windowWidth, windowHeight);
}

// Can be called repeatedly, as Init and the destructor both do. The size and frame count survive
// until the next Init sets them.
void RenderSystem::Shutdown() {
  if (gpu_) gpu_->Release();
  gpu_.reset();
  ready_ = false;
  items_.clear();
}

}  // namespace engine
