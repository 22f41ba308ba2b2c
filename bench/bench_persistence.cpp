// Reading a level file and saving the player's record.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/level_file/level_data.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"

namespace {

// Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
// string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The largest shipped level, or the large test board when none ships.
std::string LargestLevelText() {
  std::filesystem::path largest = std::filesystem::path(CARPOOL_SOURCE_ASSETS).parent_path() / "tests/fixtures/large_board.json";
  // With an error code passed, a missing Levels directory yields no entries instead of throwing,
  // so the test board stays chosen.
  std::error_code ec;
  // Starting at 0 with a strict comparison, an empty file never replaces the test board, and the
  // first of two equally large files stays.
  uintmax_t size = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CARPOOL_SOURCE_ASSETS) / "Levels", ec))
    if (entry.is_regular_file() && entry.file_size() > size) {
      size = entry.file_size();
      largest = entry.path();
    }
  return ReadText(largest);
}

void ParseLevel(benchmark::State& state, const std::string& text) {
  // The text arrives already read, so file access stays out of the timing.
  for (auto _ : state) {
    carpool::LevelLayout layout = carpool::ReadLevelText(text);
    benchmark::DoNotOptimize(layout);
  }
  // Total bytes parsed, for the throughput figure: 1000 passes over 2000 bytes give 2000000.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
void BM_ParseLargestShippedLevel(benchmark::State& state) { ParseLevel(state, LargestLevelText()); }
BENCHMARK(BM_ParseLargestShippedLevel);

// 60 lot vehicles, 3 garages, 300 passengers.
void BM_ParseLargeBoard(benchmark::State& state) {
  ParseLevel(state, ReadText(std::filesystem::path(CARPOOL_SOURCE_ASSETS).parent_path() / "tests/fixtures/large_board.json"));
}
BENCHMARK(BM_ParseLargeBoard);

void BM_SaveProgress(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "carpool-bench-save";
  // Clears what an interrupted earlier run may have left.
  std::filesystem::remove_all(dir);
  engine::World world(engine::WorldOptions{.seed = 1, .logToStderr = false});
  world.Service<engine::Storage>().Configure(CARPOOL_SOURCE_ASSETS, dir);
  carpool::SaveData& save = carpool::SaveData::Instance(world);
  save.timers = "InfinityLivesTimer|2025-03-03 14:05:09;DailyReward|2025-03-04 09:00:00;";
  int i = 0;
  for (auto _ : state) {
    // Coins go 1, 2, 3 and so on, so each save differs from the one before.
    save.Coins = carpool::Money(++i);
    carpool::SaveSystem::SaveProgress(world);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMicrosecond);

void BM_SaveDigestOnly(benchmark::State& state) {
  // Built once outside the loop, so constructing the record is not timed.
  carpool::SaveData save;
  for (auto _ : state) benchmark::DoNotOptimize(carpool::SaveSystem::DigestOf(save));
}
BENCHMARK(BM_SaveDigestOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
