// The board's cost: one frame of game logic on a large board, and building that board.
// The large board: 60 lot vehicles, 3 garages, 300 passengers. Building and tearing down
// must grow linearly with the board, so a generated board is built at several sizes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/board_session.h"
#include "app/scene.h"
#include "board/construction/level_maker.h"
#include "board/level_file/level_data.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"

namespace {

std::string FixtureText(const char* name) {
  std::ifstream in(std::filesystem::path(CARPOOL_SOURCE_ASSETS).parent_path() / "tests/fixtures" / name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Board {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "carpool-bench-board";
  std::unique_ptr<engine::World> world;
  std::unique_ptr<carpool::BoardSession> session;
  std::string text = FixtureText("large_board.json");

  Board() {
    std::filesystem::remove_all(dir);
    world = std::make_unique<engine::World>(engine::WorldOptions{.seed = 3, .logToStderr = false});
    carpool::BuildGameScene(*world, {CARPOOL_SOURCE_ASSETS, dir});
    session = std::make_unique<carpool::BoardSession>(*world);
  }
  ~Board() {
    session.reset();
    world.reset();
    std::filesystem::remove_all(dir);
  }
  carpool::LevelMaker& Maker() { return world->Require<carpool::LevelMaker>(); }
  void Rebuild() {
    Maker().ResetAll();
    world->FlushDestroyed();
    session = std::make_unique<carpool::BoardSession>(*world);
    session->Build(text);
  }
};

// A frame of a full board at rest: the vehicles' steps, the garages' clearance sweeps, the queue.
void BM_BoardFrameAtRest(benchmark::State& state) {
  Board board;
  board.session->Build(board.text);
  board.session->StepUntilIdle();
  for (auto _ : state) board.world->Step(1.0f / 60.0f);
}
BENCHMARK(BM_BoardFrameAtRest)->Unit(benchmark::kMicrosecond);

// The large board with a second garage standing at the place of one of its garages.
void BM_TwoGaragesAtOnePlaceFrameAtRest(benchmark::State& state) {
  Board board;
  // The level rules refuse garages on one another; the board is built from its records as they read.
  board.session->Build(carpool::ReadLevel(carpool::ParseLevelText(FixtureText("two_garages_one_place.json"))));
  board.session->StepUntilIdle();
  for (auto _ : state) board.world->Step(1.0f / 60.0f);
}
BENCHMARK(BM_TwoGaragesAtOnePlaceFrameAtRest)->Unit(benchmark::kMicrosecond);

// A frame while the player keeps tapping: vehicles drive, park and leave, passengers walk and board.
void BM_BoardFrameInPlay(benchmark::State& state) {
  Board board;
  board.session->Build(board.text);
  board.session->StepUntilIdle();
  int frame = 0, next = 1;
  for (auto _ : state) {
    if (++frame % 20 == 0) {
      state.PauseTiming();
      if (board.session->GetOutcome() != carpool::Outcome::Undecided || next > 75) {
        board.Rebuild();
        next = 1;
      } else if (auto* bus = board.session->Vehicle(next++)) {
        bus->Clicked();
      }
      state.ResumeTiming();
    }
    board.world->Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_BoardFrameInPlay)->Unit(benchmark::kMicrosecond);

// Building the large board, torn down between builds with a frame stepped as the game
// steps one, so that what a build leaves behind is gone before the next: the figure must
// not grow with the iteration count (compare the fixed counts).
void BM_BuildLargeBoard(benchmark::State& state) {
  Board board;
  board.world->Step(1.0f / 60.0f);
  for (auto _ : state) {
    board.Maker().GenerateLevel(board.text);
    state.PauseTiming();
    board.Maker().ResetAll();
    board.world->Step(1.0f / 60.0f);
    board.world->FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLargeBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLargeBoard)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLargeBoard)->Iterations(100)->Unit(benchmark::kMillisecond);

// A lot of ten-seat vehicles on a grid and a queue of `passengers` that fills them, colours cycling.
std::string GeneratedBoardText(int passengers) {
  constexpr int kColumns = 10;
  const int vehicles = (passengers + 9) / 10;
  std::string text = "{\"VD\":[";
  for (int i = 0; i < vehicles; ++i) {
    const float x = -7.2f + 1.6f * static_cast<float>(i % kColumns);
    const float z = -7.5f + 2.5f * static_cast<float>(i / kColumns);
    text += (i ? "," : "") + std::string("{\"t\":[2],\"p\":\"") + std::to_string(x) + ",0," + std::to_string(z) +
            "\",\"r\":\"0,0,0,1\",\"c\":[" + std::to_string(1 + i % 10) + "],\"g\":false}";
  }
  text += "],\"pc\":[";
  for (int i = 0; i < passengers; ++i) text += (i ? "," : "") + std::to_string(1 + (i / 10) % 10);
  return text + "]}";
}

// Builds a generated board of state.range(0) passengers and tears it down again. Boards this
// large lie far beyond a real lot, which the level rules refuse, so the board is built from
// its records as they read.
void BM_BuildAndTearDownBoard(benchmark::State& state) {
  const int passengers = static_cast<int>(state.range(0));
  Board board;
  const carpool::LevelLayout layout = carpool::ReadLevel(carpool::ParseLevelText(GeneratedBoardText(passengers)));
  board.world->Step(1.0f / 60.0f);
  for (auto _ : state) {
    board.Maker().GenerateLevel(layout);
    board.Maker().ResetAll();
    board.world->FlushDestroyed();
  }
  state.SetComplexityN(passengers);
  state.counters["per_passenger"] =
      benchmark::Counter(static_cast<double>(passengers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildAndTearDownBoard)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
