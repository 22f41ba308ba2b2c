// Collision queries on a board of 100 parked boxes, as the game asks them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using engine::BoxCollider;
using engine::Node;
using engine::Vec3;

// A 10 x 10 board of vehicle-sized boxes, every other one turned a quarter.
struct Board {
  Board() : world(engine::WorldOptions{.seed = 1, .logToStderr = false}) {
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 10; ++col) {
        Node* node = world.CreateNode("vehicle");
        node->SetLocalPosition({col * 2.5f, 0, row * 3.5f});
        node->SetLocalRotation(engine::EulerDegrees(0, (row + col) % 2 ? 90.0f : 0.0f, 0));
        colliders.push_back(&node->AddComponent<BoxCollider>(Vec3(0, 0.5f, 0), Vec3(1, 1, 2)));
      }
  }
  // A sweep of one vehicle's own box along its forward axis.
  std::optional<engine::PhysicsHit> SweepFrom(const BoxCollider& c) {
    const Node& node = c.GetNode();
    return world.Service<engine::PhysicsWorld>().BoxCast(c.BoundsCenter(), c.WorldHalfExtents(), node.Rotation(),
                                                         node.Forward(), 100, engine::kAllLayers);
  }
  engine::World world;
  std::vector<BoxCollider*> colliders;
};

void BM_BoxCastAmong100Boxes(benchmark::State& state) {
  Board board;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(board.SweepFrom(*board.colliders[i++ % board.colliders.size()]));
}
BENCHMARK(BM_BoxCastAmong100Boxes);

// The same while one vehicle drives: its box moves before every sweep.
void BM_BoxCastAmong100BoxesOneMoving(benchmark::State& state) {
  Board board;
  Node& driver = board.colliders[0]->GetNode();
  size_t i = 0;
  for (auto _ : state) {
    driver.SetLocalPosition({-5.0f + 0.01f * static_cast<float>(i % 1000), 0, -3});
    benchmark::DoNotOptimize(board.SweepFrom(*board.colliders[1 + i++ % 99]));
  }
}
BENCHMARK(BM_BoxCastAmong100BoxesOneMoving);

// The worst case: every box moved since the last query.
void BM_BoxCastAmong100BoxesAllMoving(benchmark::State& state) {
  Board board;
  size_t i = 0;
  for (auto _ : state) {
    const float shift = 0.001f * static_cast<float>(i % 100);
    for (BoxCollider* c : board.colliders) {
      Vec3 p = c->GetNode().LocalPosition();
      p.y = shift;
      c->GetNode().SetLocalPosition(p);
    }
    benchmark::DoNotOptimize(board.SweepFrom(*board.colliders[i++ % board.colliders.size()]));
  }
}
BENCHMARK(BM_BoxCastAmong100BoxesAllMoving);

// A tap: a ray from above down onto the board.
void BM_RaycastAmong100Boxes(benchmark::State& state) {
  Board board;
  size_t i = 0;
  for (auto _ : state) {
    const Vec3 target = board.colliders[i++ % board.colliders.size()]->BoundsCenter();
    benchmark::DoNotOptimize(board.world.Service<engine::PhysicsWorld>().Raycast(
        target + Vec3(0, 20, -12), Vec3(0, -20, 12), 1000, engine::kAllLayers));
  }
}
BENCHMARK(BM_RaycastAmong100Boxes);

}  // namespace

BENCHMARK_MAIN();
