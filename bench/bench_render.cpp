// Whole frames of a full board at the portrait size 540 x 960: 60 vehicles of 4 cubes,
// 300 small spheres, 100 interface quads, drawn by the OpenGL backend on the offscreen
// video driver, with and without reading the frame back. Mesa's llvmpipe takes its
// thread count from LP_NUM_THREADS.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/draw_list.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Vec3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A board seen from the game's camera, with a window, a context and a renderer.
struct Board {
  // samples < 0: the Null backend, without a window.
  explicit Board(int samples) : world(engine::WorldOptions{.seed = 1, .logToStderr = false}) {
    if (samples >= 0) {
      engine::SdlApp::Options options;
      options.hidden = true;
      options.vsync = false;
      if (!app.Open(options, &error)) return;
      render.SetSamples(samples);
    }
    const auto backend = samples >= 0 ? engine::RenderSystem::Backend::OpenGL : engine::RenderSystem::Backend::Null;
    if (!render.Init(backend, kWidth, kHeight, &error)) return;
    const Color palette[] = {{0.9f, 0.2f, 0.2f, 1},  {0.2f, 0.4f, 0.9f, 1}, {0.2f, 0.8f, 0.3f, 1},
                             {0.95f, 0.8f, 0.2f, 1}, {0.7f, 0.3f, 0.8f, 1}, {1.0f, 0.5f, 0.1f, 1}};
    for (int i = 0; i < 60; ++i) {
      Node* car = world.CreateNode("car");
      car->SetLocalPosition(Vec3(static_cast<float>(i % 6) * 2.2f - 5.5f, 0, static_cast<float>(i / 6) * 2.6f));
      car->SetLocalRotation(engine::EulerDegrees(0, static_cast<float>((i * 37) % 360), 0));
      const Color color = palette[i % 6];
      auto part = [&](Vec3 at, Vec3 size, Color c) {
        Node* n = car->CreateChild("part");
        n->SetLocalPosition(at);
        n->SetLocalScale(size);
        n->AddComponent<engine::MeshRenderer>("cube", c);
      };
      part(Vec3(0, 0.35f, 0), Vec3(1.0f, 0.4f, 2.0f), color);
      part(Vec3(0, 0.75f, -0.2f), Vec3(0.8f, 0.4f, 1.0f), color);
      part(Vec3(0, 0.15f, 0.6f), Vec3(1.1f, 0.3f, 0.3f), {0.1f, 0.1f, 0.1f, 1});
      part(Vec3(0, 0.15f, -0.6f), Vec3(1.1f, 0.3f, 0.3f), {0.1f, 0.1f, 0.1f, 1});
    }
    for (int i = 0; i < 300; ++i) {
      Node* p = world.CreateNode("passenger");
      p->SetLocalPosition(
          Vec3(static_cast<float>(i % 20) * 0.5f - 5, 0.3f, -1.5f - static_cast<float>(i / 20) * 0.45f));
      p->SetLocalScale(Vec3(0.3f));
      p->AddComponent<engine::MeshRenderer>("sphere", palette[i % 6]);
    }
    Node* cameraNode = world.CreateNode("camera");
    cameraNode->SetLocalPosition(Vec3(0, 22, -16));
    cameraNode->SetLocalRotation(engine::EulerDegrees(52, 0, 0));
    camera = &cameraNode->AddComponent<engine::Camera>();

    atlas.width = atlas.height = 256;
    atlas.version = 1;
    for (int i = 0; i < 256 * 256; ++i) atlas.coverage.push_back(static_cast<uint8_t>((i * 7) & 0xff));
    ui.atlas = &atlas;
    for (int i = 0; i < 100; ++i) {
      engine::UiQuad q;
      q.x0 = static_cast<float>(i % 10) * 52 + 10;
      q.y0 = static_cast<float>(i / 10) * 30 + 10;
      q.x1 = q.x0 + 48;
      q.y1 = q.y0 + 26;
      q.textured = i % 2 == 1;
      q.u1 = q.v1 = 0.2f;
      q.cornerRadius = i % 3 == 0 ? 8.0f : 0.0f;
      q.color = {1, 1, 1, 0.9f};
      ui.quads.push_back(q);
    }
    ready = true;
  }

  engine::World world;
  engine::SdlApp app{world};
  engine::RenderSystem render{world};
  engine::Camera* camera = nullptr;
  engine::GlyphAtlas atlas;
  engine::UiDrawList ui;
  std::string error;
  bool ready = false;
};

void RunFrames(benchmark::State& state, bool readBack) {
  Board board(static_cast<int>(state.range(0)));
  if (!board.ready) {
    state.SkipWithError(("no GL renderer: " + board.error).c_str());
    return;
  }
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  for (auto _ : state) {
    board.render.RenderFrame(*board.camera, &board.ui);
    if (readBack) {
      board.render.ReadPixels(pixels, w, h);  // waits for the frame to finish
    } else {
      board.app.Present(board.render);
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["draws"] = static_cast<double>(board.render.DrawCount());
}

// A frame read back, as screenshots and screenshot tests take it; the argument is the
// multisample count.
void BM_BoardFrameWithReadPixels(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_BoardFrameWithReadPixels)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame presented to the (offscreen) window, as the game loop does.
void BM_BoardFramePresented(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_BoardFramePresented)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scene walk alone (the Null backend): what a frame costs before any drawing.
void BM_BoardSceneWalk(benchmark::State& state) {
  Board board(-1);
  for (auto _ : state) board.render.RenderFrame(*board.camera, &board.ui);
  state.counters["draws"] = static_cast<double>(board.render.DrawCount());
}
BENCHMARK(BM_BoardSceneWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const char* threads = std::getenv("LP_NUM_THREADS");
  benchmark::AddCustomContext("LP_NUM_THREADS", threads ? threads : "(Mesa default)");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
