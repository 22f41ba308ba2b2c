// The level tools' cost: building a level's model and solving it, and generating a level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "board/level_file/level_rules.h"
#include "engine/storage/files.h"
#include "tools/generator.h"
#include "tools/level_model.h"
#include "tools/solver.h"

namespace {

std::string LevelText(int level) {
  return engine::ReadFile(std::filesystem::path(CARPOOL_SOURCE_ASSETS) / "Levels" / ("Level " + std::to_string(level) + ".json"))
      .value_or(std::string{});
}

// The shipped level whose search visits the most states.
int HardestShippedLevel() {
  static int hardest = [] {
    int best = 1;
    size_t most = 0;
    for (int level = 1; level <= 200; ++level) {
      const std::string text = LevelText(level);
      if (text.empty()) continue;
      std::string error;
      const auto result = carpool::tools::Solve(carpool::tools::BuildLevelModel(text, &error));
      if (result.statesVisited > most) most = result.statesVisited, best = level;
    }
    return best;
  }();
  return hardest;
}

// The shipped level with the longest text.
int LongestShippedLevel() {
  static int longest = [] {
    int best = 1;
    size_t most = 0;
    for (int level = 1; level <= 200; ++level)
      if (const size_t size = LevelText(level).size(); size > most) most = size, best = level;
    return best;
  }();
  return longest;
}

// The level rules on the longest shipped level and on the large test board: the menu
// asks them each time it offers a level, so they must cost next to nothing.
void BM_CheckLevelRules(benchmark::State& state) {
  const std::string text = state.range(0) == 0
                               ? LevelText(LongestShippedLevel())
                               : engine::ReadFile(std::filesystem::path(CARPOOL_SOURCE_ASSETS).parent_path() / "tests/fixtures/large_board.json")
                                     .value_or(std::string{});
  for (auto _ : state) benchmark::DoNotOptimize(carpool::CheckLevelRules(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CheckLevelRules)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Deciding a level from its text: the model built on the game's board, then the search
// for a winning line (without the difficulty figures).
void BM_DecideHardestShippedLevel(benchmark::State& state) {
  const int level = HardestShippedLevel();
  const std::string text = LevelText(level);
  carpool::tools::SolveOptions decideOnly;
  decideOnly.figures = false;
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(carpool::tools::Solve(carpool::tools::BuildLevelModel(text, &error), decideOnly));
  }
  state.SetLabel("Level " + std::to_string(level));
}
BENCHMARK(BM_DecideHardestShippedLevel)->Unit(benchmark::kMillisecond);

// The search with the difficulty figures, as `carpool-levels solve` runs it.
void BM_SolveWithFiguresHardestShippedLevel(benchmark::State& state) {
  std::string error;
  const auto model = carpool::tools::BuildLevelModel(LevelText(HardestShippedLevel()), &error);
  for (auto _ : state) benchmark::DoNotOptimize(carpool::tools::Solve(model));
}
BENCHMARK(BM_SolveWithFiguresHardestShippedLevel)->Unit(benchmark::kMillisecond);

void BM_GenerateLevel100(benchmark::State& state) {
  uint32_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(carpool::tools::GenerateLevel(carpool::tools::PlanFor(100), seed++));
}
BENCHMARK(BM_GenerateLevel100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
