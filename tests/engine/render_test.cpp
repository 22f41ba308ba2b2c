// The renderer: built-in meshes, the scene walk, and frames drawn by the OpenGL backend
// into its offscreen framebuffer (run with SDL_VIDEODRIVER=offscreen on a machine
// without a display).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/world.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/picture.h"

using engine::Camera;
using engine::Color;
using engine::Mesh;
using engine::MeshLibrary;
using engine::MeshRenderer;
using engine::Node;
using engine::ParticleEffect;
using engine::RenderSettings;
using engine::RenderSystem;
using engine::SdlApp;
using engine::UiDrawList;
using engine::UiQuad;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// ---- Meshes -------------------------------------------------------------------------

const char* const kBuiltIns[] = {"cube", "open box", "cylinder", "cup", "sphere", "plane", "ring", "cone", "wedge", "cube hull", "cylinder hull", "sphere hull"};

TEST(RenderMeshes, BuiltInsAreWellFormedUnitShapes) {
  MeshLibrary library;
  for (const char* name : kBuiltIns) {
    SCOPED_TRACE(name);
    const Mesh* mesh = library.Find(name);
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->indices.empty());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    for (uint32_t index : mesh->indices) ASSERT_LT(index, mesh->vertices.size());
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh->vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    // Every shape spans the unit box across x and z.
    EXPECT_NEAR(lo.x, -0.5f, 1e-3f);
    EXPECT_NEAR(hi.x, 0.5f, 0.02f);
    EXPECT_NEAR(lo.z, -0.5f, 0.02f);
    EXPECT_NEAR(hi.z, 0.5f, 0.02f);
    // Triangles wind so that their cross product runs along the face normal.
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
      const auto& a = mesh->vertices[mesh->indices[t]];
      const auto& b = mesh->vertices[mesh->indices[t + 1]];
      const auto& c = mesh->vertices[mesh->indices[t + 2]];
      const Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
      ASSERT_GT(glm::dot(cross, a.normal), 0.0f) << "triangle " << t / 3;
    }
  }
}

TEST(RenderMeshes, SolidsFaceOutwardAndFlatOnesFaceUp) {
  MeshLibrary library;
  for (const char* name : {"cube", "open box", "cylinder", "cup", "sphere", "cone"}) {
    SCOPED_TRACE(name);
    const Mesh& mesh = *library.Find(name);
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
      const Vec3 centre = (mesh.vertices[mesh.indices[t]].position + mesh.vertices[mesh.indices[t + 1]].position +
                           mesh.vertices[mesh.indices[t + 2]].position) /
                          3.0f;
      ASSERT_GT(glm::dot(centre - Vec3(0, -0.1f, 0), mesh.vertices[mesh.indices[t]].normal), 0.0f);
    }
  }
  // The cup is the cylinder without its top: the same sides and bottom, nothing facing up.
  auto facingUp = [](const Mesh& mesh) {
    return std::count_if(mesh.vertices.begin(), mesh.vertices.end(), [](const auto& v) { return v.normal.y > 0.99f; });
  };
  EXPECT_GT(facingUp(*library.Find("cylinder")), 0);
  EXPECT_EQ(facingUp(*library.Find("cup")), 0);
  EXPECT_LT(library.Find("cup")->indices.size(), library.Find("cylinder")->indices.size());
  // The open box is the cube without its top.
  EXPECT_EQ(facingUp(*library.Find("cube")), 4);
  EXPECT_EQ(facingUp(*library.Find("open box")), 0);
  EXPECT_EQ(library.Find("open box")->indices.size(), library.Find("cube")->indices.size() - 6);
  for (const char* name : {"plane", "ring"}) {
    for (const auto& v : library.Find(name)->vertices) {
      EXPECT_EQ(v.position.y, 0.0f);
      EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    }
  }
}

TEST(RenderMeshes, HullsFaceInwardAndExtrudedPolygonsAreClosedSolids) {
  MeshLibrary library;
  for (const char* name : {"cube hull", "cylinder hull", "sphere hull"}) {
    SCOPED_TRACE(name);
    const Mesh& mesh = *library.Find(name);
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
      ASSERT_LT(glm::dot(mesh.vertices[mesh.indices[t]].position, mesh.vertices[mesh.indices[t]].normal), 0.0f);
  }
  // A triangle and a square apart: two closed prisms, every face turned away from its own centre.
  const Mesh shapes = engine::MakeExtrudedPolygons({{{-0.5f, -0.5f}, {-0.1f, -0.5f}, {-0.3f, 0.5f}},
                                                    {{0.1f, -0.2f}, {0.5f, -0.2f}, {0.5f, 0.2f}, {0.1f, 0.2f}}});
  EXPECT_EQ(shapes.indices.size(), 3u * (2 * 1 + 2 * 3) + 3u * (2 * 2 + 2 * 4));
  for (size_t t = 0; t < shapes.indices.size(); t += 3) {
    const auto& a = shapes.vertices[shapes.indices[t]];
    const auto& b = shapes.vertices[shapes.indices[t + 1]];
    const auto& c = shapes.vertices[shapes.indices[t + 2]];
    const Vec3 own = a.position.x < 0 ? Vec3(-0.3f, 0, -0.17f) : Vec3(0.3f, 0, 0);
    ASSERT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f) << "triangle " << t / 3;
    ASSERT_GT(glm::dot((a.position + b.position + c.position) / 3.0f - own, a.normal), 0.0f) << "triangle " << t / 3;
  }
}

TEST(RenderMeshes, BoundsAreTheBoxAroundTheVerticesWhereverItSits) {
  // A square away from the origin: the box's centre follows it, its size does not.
  const engine::MeshBounds off = engine::Bounds(engine::MakeExtrudedPolygons({{{1, -2}, {3, -2}, {3, 0}, {1, 0}}}));
  EXPECT_EQ(off.centre, Vec3(2, 0, -1));
  EXPECT_EQ(off.halfExtents, Vec3(1, 0.5f, 1));
  EXPECT_EQ(engine::HalfExtents(engine::MakeExtrudedPolygons({{{1, -2}, {3, -2}, {3, 0}, {1, 0}}})), off.halfExtents);
  const engine::MeshBounds none = engine::Bounds(Mesh{});
  EXPECT_EQ(none.centre, Vec3(0));
  EXPECT_EQ(none.halfExtents, Vec3(0));
}

TEST(RenderMeshes, RingLeavesItsMiddleOpenAndWedgeSlopesToTheFront) {
  MeshLibrary library;
  // No ring vertex lies inside the hole (the line is 0.08 wide).
  for (const auto& v : library.Find("ring")->vertices) {
    EXPECT_TRUE(std::abs(v.position.x) >= 0.42f - 1e-4f || std::abs(v.position.z) >= 0.42f - 1e-4f);
  }
  // The wedge is full height at the back only.
  for (const auto& v : library.Find("wedge")->vertices) {
    if (v.position.y > 0.4f) {
      EXPECT_NEAR(v.position.z, -0.5f, 1e-4f);
    }
  }
}

// How far from the origin the outline of the convex polygon `corners` (x, z) runs at `angle`.
float RadiusAt(const std::vector<Vec2>& corners, float angle) {
  const Vec2 d(std::cos(angle), std::sin(angle));
  float best = 1e9f;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec2 p = corners[i], q = corners[(i + 1) % corners.size()];
    const Vec2 e = q - p;
    const float det = d.x * -e.y - d.y * -e.x;  // solve t * d = p + u * e
    if (std::abs(det) < 1e-9f) continue;
    const float t = (p.x * -e.y - p.y * -e.x) / det;
    const float u = (d.x * p.y - d.y * p.x) / det;
    if (t > 0 && u >= -1e-4f && u <= 1 + 1e-4f) best = std::min(best, t);
  }
  return best;
}

// The corners of a round mesh's bottom end (y = -0.5), in order around it.
std::vector<Vec2> BottomOutline(const Mesh& mesh) {
  std::vector<Vec2> corners;
  for (const auto& v : mesh.vertices)
    if (std::abs(v.position.y + 0.5f) < 1e-4f && std::abs(std::abs(v.normal.y) - 1) < 1e-4f)
      corners.emplace_back(v.position.x, v.position.z);
  std::sort(corners.begin(), corners.end(), [](Vec2 a, Vec2 b) { return std::atan2(a.y, a.x) < std::atan2(b.y, b.x); });
  corners.erase(std::unique(corners.begin(), corners.end(), [](Vec2 a, Vec2 b) { return glm::distance(a, b) < 1e-5f; }), corners.end());
  return corners;
}

float Volume(const Mesh& mesh) {
  float v = 0;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    v += glm::dot(mesh.vertices[mesh.indices[t]].position,
                  glm::cross(mesh.vertices[mesh.indices[t + 1]].position, mesh.vertices[mesh.indices[t + 2]].position)) / 6;
  return std::abs(v);
}

TEST(RenderMeshes, RoundStandInsHaveFewerTrianglesAndKeepTheOutlineWithinAThirdOfAPixel) {
  MeshLibrary library;
  for (const char* name : {"cylinder", "cup", "cone", "cylinder hull", "sphere", "sphere hull"}) {
    SCOPED_TRACE(name);
    const Mesh& full = *library.Find(name);
    const auto& standIns = library.CoarserOf(name);
    ASSERT_FALSE(standIns.empty());
    size_t fewer = full.indices.size();
    float pixels = 0;
    // From the smallest size up, each stand-in has more triangles than the one before, and fewer than the mesh.
    for (const auto& standIn : standIns) {
      SCOPED_TRACE(standIn.name);
      const Mesh* coarse = library.Find(standIn.name);
      ASSERT_NE(coarse, nullptr);
      EXPECT_GT(standIn.maxPixels, pixels);
      pixels = standIn.maxPixels;
      EXPECT_LT(coarse->indices.size(), full.indices.size());
      if (&standIn != &standIns.front()) {
        EXPECT_GT(coarse->indices.size(), fewer);
      }
      fewer = coarse->indices.size();
      // Hulls stay turned inward, solids outward.
      const bool hull = std::string(name).find("hull") != std::string::npos;
      for (size_t t = 0; t < coarse->indices.size(); t += 3) {
        const auto& a = coarse->vertices[coarse->indices[t]];
        const auto& b = coarse->vertices[coarse->indices[t + 1]];
        const auto& c = coarse->vertices[coarse->indices[t + 2]];
        ASSERT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f);
        const Vec3 centre = (a.position + b.position + c.position) / 3.0f - Vec3(0, -0.1f, 0);
        ASSERT_EQ(glm::dot(centre, a.normal) < 0, hull) << "triangle " << t / 3;
      }
      // As large as the mesh: the same volume within 1 %.
      EXPECT_NEAR(Volume(*coarse), Volume(full), Volume(full) * 0.01f);
      if (std::string(name).rfind("sphere", 0) == 0) continue;
      // At the largest size it is drawn at, its outline and the mesh's part by a third of a pixel at most.
      const Vec3 half = engine::HalfExtents(full);
      const float pixelsPerUnit = standIn.maxPixels / std::max({half.x, half.y, half.z});
      const std::vector<Vec2> a = BottomOutline(full), b = BottomOutline(*coarse);
      ASSERT_GE(b.size(), 6u);
      float stray = 0;
      for (int i = 0; i < 720; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 720;
        stray = std::max(stray, std::abs(RadiusAt(a, angle) - RadiusAt(b, angle)) * pixelsPerUnit);
      }
      EXPECT_LE(stray, 0.34f);
      EXPECT_GT(stray, 0.2f) << "a stand-in that could serve larger sizes";
    }
    // The coarsest one the size allows; the mesh itself past the last.
    EXPECT_EQ(library.DetailFor(name, 0.5f), standIns.front().name);
    EXPECT_EQ(library.DetailFor(name, standIns.front().maxPixels + 0.01f), standIns.size() > 1 ? standIns[1].name : name);
    EXPECT_EQ(library.DetailFor(name, standIns.back().maxPixels + 0.01f), name);
  }
  EXPECT_TRUE(library.CoarserOf("cube").empty());
  EXPECT_EQ(library.DetailFor("cube", 0.5f), "cube");
  // A stand-in registered again under the same name moves instead of doubling.
  library.RegisterCoarser("cube", 5, "cube far");
  library.RegisterCoarser("cube", 2, "cube tiny");
  library.RegisterCoarser("cube", 8, "cube far");
  ASSERT_EQ(library.CoarserOf("cube").size(), 2u);
  EXPECT_EQ(library.DetailFor("cube", 1), "cube tiny");
  EXPECT_EQ(library.DetailFor("cube", 7), "cube far");
  EXPECT_EQ(library.DetailFor("cube", 9), "cube");
}

TEST(RenderMeshes, RegisterAddsAndReplaces) {
  MeshLibrary library;
  const uint64_t before = library.Revision();
  EXPECT_EQ(library.Find("bonnet"), nullptr);
  library.Register("bonnet", engine::MakeWedgeMesh());
  ASSERT_NE(library.Find("bonnet"), nullptr);
  library.Register("cube", engine::MakePlaneMesh());
  EXPECT_EQ(library.Find("cube")->indices.size(), 6u);
  EXPECT_GT(library.Revision(), before + 1);
}

// ---- Scene walk, without a GPU ------------------------------------------------------

TEST(RenderNull, CountsFramesAndWhatIsVisibleWithoutAContext) {
  World world;
  Node* cameraNode = world.CreateNode("camera");
  Camera& camera = cameraNode->AddComponent<Camera>();
  RenderSystem render(world);
  ASSERT_TRUE(render.Init(RenderSystem::Backend::Null, 160, 240));

  Node* car = world.CreateNode("car");
  car->AddComponent<MeshRenderer>("cube");
  car->CreateChild("roof")->AddComponent<MeshRenderer>("wedge");
  Node* hidden = car->CreateChild("hidden");
  hidden->AddComponent<MeshRenderer>("cube");
  hidden->SetActive(false);
  world.CreateNode("off")->AddComponent<MeshRenderer>("cube").SetEnabled(false);

  render.RenderFrame(camera, nullptr);
  render.RenderFrame(camera, nullptr);
  EXPECT_EQ(render.FrameCount(), 2);
  EXPECT_EQ(render.DrawCount(), 2u);
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  EXPECT_FALSE(render.ReadPixels(pixels, w, h));

  car->SetActive(false);
  render.RenderFrame(camera, nullptr);
  EXPECT_EQ(render.DrawCount(), 0u);
}

TEST(RenderNull, ParticlesPlayForTheirDurationOnly) {
  World world;
  Camera& camera = world.CreateNode("camera")->AddComponent<Camera>();
  RenderSystem render(world);
  ASSERT_TRUE(render.Init(RenderSystem::Backend::Null, 160, 240));
  ParticleEffect& effect = world.CreateNode("burst")->AddComponent<ParticleEffect>(0.5f);

  render.RenderFrame(camera, nullptr);
  EXPECT_EQ(render.DrawCount(), 0u);
  effect.Play();
  world.StepFrames(6);
  render.RenderFrame(camera, nullptr);
  EXPECT_EQ(render.DrawCount(), 12u);
  world.StepFrames(30);
  render.RenderFrame(camera, nullptr);
  EXPECT_EQ(render.DrawCount(), 0u);
}

TEST(RenderNull, OpenGlWithoutAContextFailsCleanly) {
  World world;
  RenderSystem render(world);
  std::string error;
  EXPECT_FALSE(render.Init(RenderSystem::Backend::OpenGL, 160, 240, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(render.IsReady());
}

// ---- Frames drawn by OpenGL ---------------------------------------------------------

constexpr int kWidth = 160;
constexpr int kHeight = 240;

struct Rgb {
  int r, g, b;
};

bool IsRed(Rgb c) { return c.r > 120 && c.r > c.g + 60 && c.r > c.b + 60; }
bool IsBlue(Rgb c) { return c.b > 120 && c.b > c.r + 60 && c.b > c.g + 60; }
bool IsGreen(Rgb c) { return c.g > 120 && c.g > c.r + 60 && c.g > c.b + 60; }
bool IsWhite(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }

// A window-less GL context (hidden window on the current video driver) and a renderer
// drawing a scene seen from a camera at z = -5 looking along +z.
class RenderGl : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    SdlApp::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.vsync = false;
    if (!app_.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
    if (!render_.Init(RenderSystem::Backend::OpenGL, kWidth, kHeight, &error))
      GTEST_SKIP() << "no GL renderer: " << error;
    RenderSettings& settings = world_.Service<RenderSettings>();
    settings.backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    Node* cameraNode = world_.CreateNode("camera");
    cameraNode->SetLocalPosition(Vec3(0, 0, -5));
    camera_ = &cameraNode->AddComponent<Camera>();
  }

  Node* AddShape(const std::string& mesh, Vec3 position, Color color, Vec3 scale = Vec3(1)) {
    Node* node = world_.CreateNode(mesh);
    node->SetLocalPosition(position);
    node->SetLocalScale(scale);
    node->AddComponent<MeshRenderer>(mesh, color);
    return node;
  }

  // A white cube turned 30 degrees under even white light: its slanted sides are stairs of
  // pure white and background unless something smooths them.
  Node* AddSlantedWhiteCube() {
    Node* cube = AddShape("cube", Vec3(0, 0, 0), {1, 1, 1, 1}, Vec3(1.6f));
    cube->SetLocalRotation(engine::EulerDegrees(0, 0, 30));
    world_.Service<RenderSettings>().lightColor = {0, 0, 0, 1};
    world_.Service<RenderSettings>().ambientSkyColor = world_.Service<RenderSettings>().ambientEquatorColor = {1, 1, 1, 1};
    return cube;
  }

  // Draws a frame and reads it back.
  void Draw(const UiDrawList* ui = nullptr) {
    render_.RenderFrame(*camera_, ui);
    int w = 0, h = 0;
    ASSERT_TRUE(render_.ReadPixels(pixels_, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }

  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }

  // Whether most pixels of the 5x5 square around where `world` is drawn pass `test`.
  bool Around(Vec3 world, const std::function<bool(Rgb)>& test) const {
    const auto pixel = camera_->WorldToScreenPoint(world, Vec2(kWidth, kHeight));
    if (!pixel) return false;
    int hits = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        hits += test(At(static_cast<int>(pixel->x) + dx, static_cast<int>(pixel->y) + dy));
    return hits >= 20;
  }

  World world_;
  SdlApp app_{world_};
  RenderSystem render_{world_};
  Camera* camera_ = nullptr;
  std::vector<uint8_t> pixels_;
};

TEST_F(RenderGl, DrawsShapesWhereTheyProjectAndTheInterfaceOnTop) {
  const Vec3 cubeAt(-0.8f, 0.6f, 0), sphereAt(0.8f, -0.6f, 0);
  AddShape("cube", cubeAt, {1, 0, 0, 1});
  AddShape("sphere", sphereAt, {0, 0, 1, 1});
  // A fake atlas: full coverage on its left half, none on its right.
  engine::GlyphAtlas atlas;
  atlas.width = 8;
  atlas.height = 8;
  atlas.version = 1;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) atlas.coverage.push_back(x < 4 ? 255 : 0);
  UiDrawList ui;
  ui.atlas = &atlas;
  UiQuad white;
  white.x0 = 10, white.y0 = 190, white.x1 = 50, white.y1 = 230;
  ui.quads.push_back(white);
  UiQuad text;
  text.x0 = 100, text.y0 = 190, text.x1 = 140, text.y1 = 230;
  text.u0 = 0, text.v0 = 0, text.u1 = 1, text.v1 = 1;
  text.color = {0, 1, 0, 1};
  text.textured = true;
  ui.quads.push_back(text);
  Draw(&ui);

  EXPECT_TRUE(Around(cubeAt, IsRed));
  EXPECT_TRUE(Around(sphereAt, IsBlue));
  EXPECT_FALSE(Around(Vec3(0.8f, 0.6f, 0), IsRed));  // the empty corner stays background
  EXPECT_TRUE(IsWhite(At(30, 210)));
  EXPECT_TRUE(IsWhite(At(11, 191)));
  EXPECT_FALSE(IsWhite(At(8, 210)));
  EXPECT_TRUE(IsGreen(At(108, 210)));   // covered half of the atlas
  EXPECT_FALSE(IsGreen(At(132, 210)));  // uncovered half
}

TEST_F(RenderGl, InactiveNodesVanishAndColourChangesShowNextFrame) {
  const Vec3 at(0, 0, 0);
  Node* node = AddShape("cube", at, {1, 0, 0, 1});
  Draw();
  ASSERT_TRUE(Around(at, IsRed));
  node->SetActive(false);
  Draw();
  EXPECT_FALSE(Around(at, IsRed));
  node->SetActive(true);
  node->GetComponent<MeshRenderer>()->SetColor({0, 1, 0, 1});
  Draw();
  EXPECT_TRUE(Around(at, IsGreen));
}

TEST_F(RenderGl, ALargerHullOutlinesItsSolidAndLeavesItsFaceAlone) {
  AddShape("sphere", {0, 0, 0}, {1, 0, 0, 1});
  AddShape("sphere hull", {0, 0, 0}, {0, 0, 1, 1}, Vec3(1.3f));
  Draw();
  EXPECT_TRUE(Around({0, 0, 0}, IsRed)) << "the near side of the hull is culled";
  EXPECT_TRUE(Around({0.58f, 0, 0}, IsBlue)) << "the far side shows past the silhouette";
  EXPECT_TRUE(Around({0, -0.58f, 0}, IsBlue));
  EXPECT_FALSE(Around({0.9f, 0, 0}, IsBlue));
}

TEST_F(RenderGl, AFaceTurnedUpShowsTheColourLitFacingUpGives) {
  Node& eye = camera_->GetNode();
  eye.SetLocalPosition(Vec3(0, 5, 0));
  eye.SetLocalRotation(engine::EulerDegrees(90, 0, 0));  // looking straight down
  for (const Color paint : {Color{0.5f, 0.4f, 0.3f, 1}, Color{0.66f, 0.65f, 0.66f, 1}, Color{0.2f, 0.6f, 0.1f, 1}}) {
    AddShape("cube", {0, 0, 0}, paint);
    Draw();
    const Color expected = engine::LitFacingUp(paint, world_.Service<RenderSettings>());
    const Rgb got = At(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(got.r, expected.r * 255, 2.0);
    EXPECT_NEAR(got.g, expected.g * 255, 2.0);
    EXPECT_NEAR(got.b, expected.b * 255, 2.0);
    world_.Find("cube")->Destroy();
    world_.StepFrames(1);
  }
}

TEST_F(RenderGl, ReadsTopRowFirstWithOpaqueAlpha) {
  UiDrawList ui;
  UiQuad band;
  band.x0 = 0, band.y0 = 0, band.x1 = kWidth, band.y1 = 3;
  band.color = {1, 0, 1, 0.8f};  // a translucent band and shape: the frame read back stays opaque
  ui.quads.push_back(band);
  AddShape("cube", Vec3(0, 0, 0), {0, 0, 1, 0.5f});
  Draw(&ui);
  const Rgb top = At(kWidth / 2, 0), bottom = At(kWidth / 2, kHeight - 1);
  EXPECT_GT(top.r, 180);
  EXPECT_LT(top.g, 60);
  EXPECT_LT(bottom.r, 60);
  for (size_t i = 3; i < pixels_.size(); i += 4) ASSERT_EQ(pixels_[i], 255);
}

TEST_F(RenderGl, RoundedCornersCutTheQuadCorners) {
  UiDrawList ui;
  UiQuad panel;
  panel.x0 = 20, panel.y0 = 20, panel.x1 = 100, panel.y1 = 80;
  panel.cornerRadius = 16;
  ui.quads.push_back(panel);
  Draw(&ui);
  EXPECT_FALSE(IsWhite(At(21, 21)));
  EXPECT_FALSE(IsWhite(At(98, 78)));
  EXPECT_TRUE(IsWhite(At(60, 50)));
  EXPECT_TRUE(IsWhite(At(60, 21)));  // straight edges stay square
  EXPECT_TRUE(IsWhite(At(21, 50)));
}

TEST_F(RenderGl, BlendedShapesMixWithWhatIsBehindThem) {
  const Vec3 at(0, 0, 0);
  AddShape("cube", at + Vec3(0, 0, -1.2f), {1, 1, 1, 0.5f}, Vec3(0.6f));  // nearer, drawn over the red one
  AddShape("cube", at, {1, 0, 0, 1});
  Draw();
  EXPECT_TRUE(Around(at, [](Rgb c) { return c.r > 150 && c.g > 50 && c.g < 220 && c.g > c.b - 30; }));
}

TEST_F(RenderGl, LightsByHemisphereAndKeepsMirroredShapes) {
  RenderSettings& settings = world_.Service<RenderSettings>();
  settings.ambientSkyColor = {0, 1, 0, 1};
  settings.ambientEquatorColor = {0, 0, 0, 1};
  settings.ambientGroundColor = {1, 0, 0, 1};
  settings.lightColor = {0, 0, 0, 1};
  // Look straight down at the planes.
  camera_->GetNode().SetLocalPosition(Vec3(0, 5, 0));
  camera_->GetNode().SetLocalRotation(engine::EulerDegrees(90, 0, 0));
  const Vec3 left(-1, 0, 0), right(1, 0, 0), below(0, 0, 1.5f);
  AddShape("plane", left, {1, 1, 1, 1}, Vec3(1.5f));
  AddShape("plane", right, {1, 1, 1, 1}, Vec3(-1.5f, 1.5f, 1.5f));  // mirrored, still facing up
  AddShape("plane", below, {1, 1, 1, 1}, Vec3(1.5f, -1.5f, 1.5f));  // facing down: its back is seen
  Draw();
  EXPECT_TRUE(Around(left, IsGreen));
  EXPECT_TRUE(Around(right, IsGreen));
  EXPECT_TRUE(Around(below, [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }));

  // Seen from below, the face turned down takes the ground colour.
  camera_->GetNode().SetLocalPosition(Vec3(0, -5, 0));
  camera_->GetNode().SetLocalRotation(engine::EulerDegrees(-90, 0, 0));
  Draw();
  EXPECT_TRUE(Around(below, IsRed));
}

TEST_F(RenderGl, FogFadesDistantShapes) {
  const Vec3 at(0, 0, 0);
  AddShape("cube", at, {1, 0, 0, 1});
  RenderSettings& settings = world_.Service<RenderSettings>();
  settings.fog = true;
  settings.fogColor = {0, 0, 1, 1};
  settings.fogStart = 1;
  settings.fogEnd = 3;  // the cube is 4.5 away
  Draw();
  EXPECT_TRUE(Around(at, IsBlue));
  settings.fogStart = 50;
  settings.fogEnd = 100;
  Draw();
  EXPECT_TRUE(Around(at, IsRed));
}

TEST_F(RenderGl, FogAcrossOneLongFaceFollowsTheDistanceOfEachPixel) {
  // One plane reaching from 1 to 21 units away, with fog over part of it: a face with corners
  // on both sides of the fog is clear near, fogged far and in between at the middle.
  RenderSettings& settings = world_.Service<RenderSettings>();
  settings.lightColor = {0, 0, 0, 1};
  settings.ambientSkyColor = settings.ambientEquatorColor = {1, 1, 1, 1};
  settings.fog = true;
  settings.fogColor = {0, 0, 1, 1};
  settings.fogStart = 6;
  settings.fogEnd = 12;
  camera_->GetNode().SetLocalPosition(Vec3(0, 1, -5));
  AddShape("plane", Vec3(0, 0, 6), {1, 0, 0, 1}, Vec3(4, 1, 20));
  Draw();
  EXPECT_TRUE(Around(Vec3(0, 0, -1.5f), IsRed));   // 3.5 away: before the fog
  EXPECT_TRUE(Around(Vec3(0, 0, 10), IsBlue));     // 15 away: all fog
  const auto middle = camera_->WorldToScreenPoint(Vec3(0, 0, 4), Vec2(kWidth, kHeight));  // 9 away: half
  ASSERT_TRUE(middle);
  const Rgb half = At(static_cast<int>(middle->x), static_cast<int>(middle->y));
  EXPECT_NEAR(half.r, 128, 30);
  EXPECT_NEAR(half.b, 128, 30);
}

TEST_F(RenderGl, ABackdropLooksTheSameWhetherClearedToOrDrawn) {
  // A lit ground with a box on it, seen from above (the ground fills the view and is drawn
  // as the clear colour), toward the horizon (it does not, and is drawn), and in fog.
  struct Case {
    const char* seen;
    Vec3 eye;
    float pitch;
    bool fog;
  };
  RenderSettings& settings = world_.Service<RenderSettings>();
  Node* ground = AddShape("plane", Vec3(0, -0.5f, 0), {0.45f, 0.7f, 0.35f, 1}, Vec3(60, 1, 60));
  AddShape("cube", Vec3(0, 0, 0), {1, 0, 0, 1});
  for (const Case c : {Case{"from above", Vec3(0, 8, -4), 60, false}, Case{"toward the horizon", Vec3(0, 2, -6), 5, false},
                       Case{"in fog", Vec3(0, 8, -4), 60, true}}) {
    camera_->GetNode().SetLocalPosition(c.eye);
    camera_->GetNode().SetLocalRotation(engine::EulerDegrees(c.pitch, 0, 0));
    settings.fog = c.fog;
    settings.fogStart = 5;
    settings.fogEnd = 15;
    ground->GetComponent<MeshRenderer>()->SetBackdrop(false);
    Draw();
    const std::vector<uint8_t> drawn = pixels_;
    ground->GetComponent<MeshRenderer>()->SetBackdrop(true);
    Draw();
    int largest = 0;
    for (size_t i = 0; i < drawn.size(); ++i) largest = std::max(largest, std::abs(drawn[i] - pixels_[i]));
    EXPECT_LE(largest, 1) << c.seen;
    EXPECT_TRUE(Around(Vec3(0, 0.5f, 0), IsRed)) << c.seen;
  }
}

TEST_F(RenderGl, TheEdgeFilterSoftensEdgesAndLeavesFlatAreasAndTheInterface) {
  // On the dark background the filter puts greys on the cube's stairs.
  AddSlantedWhiteCube();
  UiDrawList ui;
  UiQuad band;
  band.x0 = 0, band.y0 = 0, band.x1 = 80, band.y1 = 40;  // white on the dark background
  ui.quads.push_back(band);
  auto greys = [&] {
    int count = 0;
    for (size_t i = 0; i < pixels_.size(); i += 4) count += pixels_[i] > 40 && pixels_[i] < 230;
    return count;
  };
  render_.SetSamples(0);
  ASSERT_TRUE(render_.Init(RenderSystem::Backend::OpenGL, kWidth, kHeight));
  EXPECT_EQ(render_.Samples(), 0);
  Draw(&ui);
  const std::vector<uint8_t> sharp = pixels_;
  const int sharpGreys = greys();
  render_.SetSamples(1);
  ASSERT_TRUE(render_.Init(RenderSystem::Backend::OpenGL, kWidth, kHeight));
  EXPECT_EQ(render_.Samples(), 1);
  Draw(&ui);
  EXPECT_GT(greys(), sharpGreys + 40) << "the slanted edges are smoothed";
  for (const auto& [x, y] : {std::pair{80, 120}, std::pair{150, 230}, std::pair{40, 20}, std::pair{79, 39}}) {
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    EXPECT_EQ(pixels_[i], sharp[i]) << "at " << x << "," << y << ": inside the cube, the background and the interface";
  }
}

TEST_F(RenderGl, AMeshSmallOnScreenIsDrawnAsItsStandIn) {
  // The stand-in is three times as wide as the cube, so it shows which one was drawn.
  engine::MeshLibrary& library = world_.Service<MeshLibrary>();
  Mesh wide = *library.Find("cube");
  for (auto& v : wide.vertices) v.position.x *= 3;
  library.Register("probe", *library.Find("cube"));
  library.Register("probe wide", wide);
  library.RegisterCoarser("probe", 10, "probe wide");
  // A unit cube 5 ahead of the camera covers 21 pixels of half-extent at 240 high; 25 ahead, 4.
  Node* probe = AddShape("probe", Vec3(0, 0, 0), {1, 0, 0, 1});
  Draw();
  EXPECT_TRUE(Around({0, 0, 0}, IsRed));
  EXPECT_FALSE(Around({1.1f, 0, 0}, IsRed)) << "near, the cube itself";
  probe->SetLocalPosition({0, 0, 20});
  Draw();
  EXPECT_TRUE(Around({0, 0, 20}, IsRed));
  EXPECT_TRUE(Around({1.1f, 0, 20}, IsRed)) << "far, its wide stand-in";
  // Scaled down near the camera, it is as small on screen.
  probe->SetLocalPosition({0, 0, 0});
  probe->SetLocalScale(Vec3(0.25f));
  Draw();
  EXPECT_TRUE(Around({0.22f, 0, 0}, IsRed)) << "small, its wide stand-in";
}

TEST_F(RenderGl, ManyInstancesOfALargeMeshEachShowInTheirOwnPlaceAndColour) {
  // A mesh of 1 200 triangles (the cube a hundred times over) drawn twelve times: more than a
  // software rasteriser is handed at once, so the run of instances is drawn in parts.
  engine::MeshLibrary& library = world_.Service<MeshLibrary>();
  const Mesh& cube = *library.Find("cube");
  Mesh heavy;
  for (int copy = 0; copy < 100; ++copy) {
    const auto base = static_cast<uint32_t>(heavy.vertices.size());
    heavy.vertices.insert(heavy.vertices.end(), cube.vertices.begin(), cube.vertices.end());
    for (uint32_t index : cube.indices) heavy.indices.push_back(base + index);
  }
  library.Register("heavy", heavy);
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const std::function<bool(Rgb)> tests[] = {IsRed, IsGreen, IsBlue};
  std::vector<Vec3> places;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) {
      places.emplace_back(-1.1f + 1.1f * static_cast<float>(column), -2.1f + 1.4f * static_cast<float>(row), 0);
      AddShape("heavy", places.back(), colours[places.size() % 3], Vec3(0.6f));
    }
  Draw();
  for (size_t i = 0; i < places.size(); ++i) EXPECT_TRUE(Around(places[i], tests[(i + 1) % 3])) << "instance " << i;
}

TEST_F(RenderGl, TheWindowShowsTheSameSmoothedFrameAsIsReadBack) {
  // With the edge filter, the frame shown at its own size is filtered straight into the window;
  // read back, it is filtered into a buffer of its own. Both must be the same picture.
  Node* cube = AddSlantedWhiteCube();
  UiDrawList ui;
  UiQuad band;
  band.x0 = 10, band.y0 = 10, band.x1 = 90, band.y1 = 50;
  band.color = {0.2f, 0.9f, 0.3f, 0.7f};
  band.cornerRadius = 8;
  ui.quads.push_back(band);
  render_.SetSamples(1);
  ASSERT_TRUE(render_.Init(RenderSystem::Backend::OpenGL, kWidth, kHeight));
  ASSERT_EQ(render_.Samples(), 1);
  // Shown at the window's corner, and (the same frame drawn again) 10 pixels right and 20 up.
  std::vector<uint8_t> window(static_cast<size_t>(kWidth) * kHeight * 4), moved = window;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (std::vector<uint8_t>* shown : {&window, &moved}) {
    render_.RenderFrame(*camera_, &ui);
    if (shown == &window)
      render_.BlitToWindow(0, 0, kWidth, kHeight, kWidth, kHeight);
    else
      render_.BlitToWindow(10, 20, kWidth, kHeight, kWidth, kHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown->data());
  }
  int w = 0, h = 0;
  ASSERT_TRUE(render_.ReadPixels(pixels_, w, h));
  int smoothed = 0, differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* shown = &window[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
      const uint8_t* read = &pixels_[(static_cast<size_t>(y) * kWidth + x) * 4];
      differing += shown[0] != read[0] || shown[1] != read[1] || shown[2] != read[2];
      smoothed += read[0] > 40 && read[0] < 230 && read[0] == read[2];
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(smoothed, 40) << "the cube's slanted edges are smoothed";
  // Moved, the window's pixels are the frame's, moved; black beside it.
  differing = 0;
  for (int y = 20; y < kHeight; ++y)
    for (int x = 10; x < kWidth; ++x) {
      const uint8_t* shown = &moved[(static_cast<size_t>(y) * kWidth + x) * 4];
      const uint8_t* read = &pixels_[(static_cast<size_t>(kHeight - 1 - (y - 20)) * kWidth + (x - 10)) * 4];
      differing += shown[0] != read[0] || shown[1] != read[1] || shown[2] != read[2];
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(moved[(static_cast<size_t>(5) * kWidth + 5) * 4 + 1], 0) << "the bar left below the frame is black";
  // The next frame, shown after it was read back, is the new one.
  cube->SetActive(false);
  render_.RenderFrame(*camera_, &ui);
  ASSERT_TRUE(render_.ReadPixels(pixels_, w, h));
  render_.BlitToWindow(0, 0, kWidth, kHeight, kWidth, kHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
  const uint8_t* middle = &window[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
  EXPECT_LT(middle[0], 60) << "the cube is gone from the window too";
  EXPECT_EQ(middle[0], pixels_[(static_cast<size_t>(kHeight / 2 - 1) * kWidth + kWidth / 2) * 4]);
}

TEST_F(RenderGl, ParticlesShowAroundTheirEffect) {
  ParticleEffect& effect = world_.CreateNode("burst")->AddComponent<ParticleEffect>(1.0f);
  Draw();
  auto litPixels = [&] {
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) count += At(x, y).r > 120;
    return count;
  };
  EXPECT_EQ(litPixels(), 0);
  effect.Play();
  world_.StepFrames(12);
  Draw();
  EXPECT_GT(litPixels(), 20);
}

TEST_F(RenderGl, ResizeChangesTheFrameSize) {
  render_.Resize(90, 60);
  render_.RenderFrame(*camera_, nullptr);
  int w = 0, h = 0;
  ASSERT_TRUE(render_.ReadPixels(pixels_, w, h));
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 60);
  EXPECT_EQ(pixels_.size(), 90u * 60u * 4u);
  // The interface is laid out on the new size: a quad over the right half of the new frame
  // covers exactly that half.
  UiDrawList ui;
  UiQuad half;
  half.x0 = 45, half.y0 = 0, half.x1 = 90, half.y1 = 60;
  half.color = {1, 0, 1, 1};
  ui.quads.push_back(half);
  render_.RenderFrame(*camera_, &ui);
  ASSERT_TRUE(render_.ReadPixels(pixels_, w, h));
  auto magenta = [&](int x, int y) {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * 90 + static_cast<size_t>(x)) * 4];
    return p[0] > 240 && p[1] < 15 && p[2] > 240;
  };
  for (int y : {0, 30, 59}) {
    EXPECT_TRUE(magenta(46, y) && magenta(89, y)) << "row " << y;
    EXPECT_FALSE(magenta(0, y) || magenta(43, y)) << "row " << y;
  }
}

// A picture of two halves: its left half `left`, its right half clear.
engine::Picture HalfPicture(uint8_t r, uint8_t g, uint8_t b, uint64_t serial) {
  engine::Picture picture;
  picture.width = 8;
  picture.height = 8;
  picture.serial = serial;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      for (uint8_t v : {r, g, b, static_cast<uint8_t>(x < 4 ? 255 : 0)}) picture.rgba.push_back(x < 4 ? v : 0);
  return picture;
}

TEST_F(RenderGl, PicturesShowTheirOwnPixelsTintedWithTheClearPartsSeeThrough) {
  const engine::Picture red = HalfPicture(255, 0, 0, 1), blue = HalfPicture(0, 0, 255, 2);
  UiDrawList ui;
  UiQuad under;  // white behind the first picture's clear half
  under.x0 = 0, under.y0 = 0, under.x1 = kWidth, under.y1 = 100;
  ui.quads.push_back(under);
  // Two pictures, then the first again: each run of the list binds its own.
  float x = 10;
  for (const engine::Picture* picture : {&red, &blue, &red}) {
    UiQuad q;
    q.x0 = x, q.y0 = 20, q.x1 = x + 40, q.y1 = 100;
    q.u1 = q.v1 = 1;
    q.picture = picture;
    ui.quads.push_back(q);
    x += 50;
  }
  UiQuad tinted;  // the red picture tinted green: nothing of it is left
  tinted.x0 = 10, tinted.y0 = 120, tinted.x1 = 50, tinted.y1 = 200;
  tinted.u1 = tinted.v1 = 1;
  tinted.picture = &red;
  tinted.color = {0, 1, 0, 1};
  ui.quads.push_back(tinted);
  Draw(&ui);
  EXPECT_TRUE(IsRed(At(18, 60)));
  EXPECT_TRUE(IsWhite(At(43, 60))) << "the clear half shows what is behind it";
  EXPECT_TRUE(IsBlue(At(68, 60)));
  EXPECT_TRUE(IsRed(At(118, 60)));
  const Rgb dark = At(18, 160);
  EXPECT_LT(dark.r, 40);
  EXPECT_LT(dark.g, 40);
}

}  // namespace

namespace {

TEST_F(RenderGl, APartWhoseMiddleIsOutOfViewStillShowsTheEndThatReachesIn) {
  // Parts wholly outside the view are not sent to the driver; a long bar whose middle lies
  // outside but whose end reaches into the frame must still be drawn, stretched or turned.
  struct Case {
    const char* seen;
    Vec3 position, scale, turn, probe;
  };
  const Case cases[] = {
      {"stretched along x", {6, 0, 0}, {10, 0.4f, 0.4f}, {0, 0, 0}, {1.5f, 0, 0}},
      {"stretched along x, turned upright", {0, 6, 0}, {10, 0.4f, 0.4f}, {0, 0, 90}, {0, 2.2f, 0}},
      {"behind the camera, reaching forward", {0, 0.6f, -9}, {0.4f, 0.4f, 14}, {0, 0, 0}, {0, 0.6f, -2.2f}},
  };
  // Even light, so that the bar's underside, seen from below, shows its red too.
  RenderSettings& light = world_.Service<RenderSettings>();
  light.ambientSkyColor = light.ambientEquatorColor = light.ambientGroundColor = {1, 1, 1, 1};
  for (const Case& c : cases) {
    Node* bar = AddShape("cube", c.position, {1, 0, 0, 1}, c.scale);
    bar->SetLocalRotation(engine::EulerDegrees(c.turn.x, c.turn.y, c.turn.z));
    Draw();
    EXPECT_TRUE(Around(c.probe, IsRed)) << c.seen;
    bar->SetActive(false);
  }
}

}  // namespace

// A CPU rasteriser starts each frame from a kept picture of what stood still; every frame must
// come out as the same scene drawn whole, plain and with the edge filter (which is run again only
// where something is drawn over the kept picture). The moving cube passes through still ones,
// stops long enough to be kept, and sits for a frame exactly where a still box of another mesh
// stands: on their shared faces the one drawn first in the scene's order must keep every pixel.
TEST_F(RenderGl, FramesStartedFromTheStillPartsLookAsFramesDrawnWhole) {
  camera_->GetNode().SetLocalPosition(Vec3(0, 4, -6));
  camera_->GetNode().SetLocalRotation(engine::EulerDegrees(30, 0, 0));
  // The moving cube comes first in the scene, so its mesh is drawn before the boxes'.
  Node* mover = AddShape("cube", Vec3(-3, 0, 0), {1, 0, 0, 1});
  AddShape("plane", Vec3(0, -0.5f, 0), {0.5f, 0.5f, 0.5f, 1}, Vec3(8, 1, 8));
  Node* box = AddShape("open box", Vec3(1, 0, 0), {0, 1, 0, 1});
  Node* other = AddShape("cube", Vec3(-1, 0, 1), {0, 0, 1, 1});
  Node* far = AddShape("sphere", Vec3(2.5f, 0, 2), {1, 1, 0, 1});

  for (const int samples : {0, 1}) {
    SCOPED_TRACE(samples ? "with the edge filter" : "plain");
    RenderSystem whole(world_);
    whole.SetSamples(samples);
    whole.SetKeepStillParts(false);
    std::string error;
    render_.SetSamples(samples);
    ASSERT_TRUE(render_.Init(RenderSystem::Backend::OpenGL, kWidth, kHeight, &error)) << error;
    ASSERT_TRUE(whole.Init(RenderSystem::Backend::OpenGL, kWidth, kHeight, &error)) << error;
    ASSERT_EQ(render_.Samples(), samples);
    other->GetComponent<MeshRenderer>()->SetColor({0, 0, 1, 1});
    far->SetActive(true);
    std::vector<uint8_t> wholePixels;
    int w = 0, h = 0;
    for (int frame = 0; frame < 90; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // Moving for 20 frames, still for 30, across the box (on it exactly at frame 70), still again.
      float x = -3 + 0.075f * static_cast<float>(frame);
      if (frame >= 20) x = -1.5f;
      if (frame >= 50) x = std::min(-1.5f + 0.125f * static_cast<float>(frame - 50), 2.0f);
      mover->SetLocalPosition(Vec3(x, 0, 0));
      if (frame == 40) other->GetComponent<MeshRenderer>()->SetColor({1, 0, 1, 1});  // a kept part turns purple
      if (frame == 45) far->SetActive(false);                                         // and one goes
      Draw();
      whole.RenderFrame(*camera_, nullptr);
      ASSERT_TRUE(whole.ReadPixels(wholePixels, w, h));
      size_t differ = 0;
      for (size_t i = 0; i < pixels_.size(); ++i) differ += pixels_[i] != wholePixels[i];
      ASSERT_EQ(differ, 0u);
      if (frame == 70) {
        ASSERT_EQ(mover->LocalPosition(), box->LocalPosition());
        EXPECT_TRUE(Around(Vec3(1, 0, -0.5f), IsRed)) << "the cube, first in the scene, keeps the faces it shares";
      }
    }
    const engine::StillPartsCounts counts = render_.StillParts();
    EXPECT_GT(counts.fromKept, 30) << "the frames while the cube stands start from the kept picture";
    EXPECT_GE(counts.redrawn, 3) << "it is drawn anew when parts stop, change and go";
    EXPECT_EQ(whole.StillParts().fromKept, 0);
  }
}
