#include "tools/generate_command.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "board/level_file/level_lookup.h"
#include "engine/storage/files.h"
#include "frame/level_progression/level_manager.h"
#include "tools/generator.h"
#include "tools/level_model.h"

namespace carpool::tools {
namespace {

bool Number(std::string_view text, long long& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// The random-play win rate of the level file `level` in `dir`; empty when there is none.
std::optional<double> WrittenWinRate(const std::filesystem::path& dir, int level) {
  std::string error;
  const auto text = engine::ReadRegularFile(dir / (LevelPartialName(level) + ".json"), 1 << 20, &error);
  if (!text) return std::nullopt;
  const LevelModel model = BuildLevelModel(*text, &error);
  if (!error.empty()) return std::nullopt;
  return RandomPlayWinRate(model, kRandomPlayGames, kRandomPlaySeed);
}

// The lower random-play win rate of the nearest plain levels either side of a hard level, as
// written in `dir`; where one is not written yet, the rate the curve plans for it.
double NeighbourWinRate(const std::filesystem::path& dir, int level) {
  const PlainNeighbours neighbours = PlainNeighboursOf(level);
  double lowest = 1;
  for (int n : {neighbours.before, neighbours.after}) {
    if (n <= 3) continue;
    lowest = std::min(lowest, WrittenWinRate(dir, n).value_or(TargetWinRate(n)));
  }
  return lowest;
}

}  // namespace

int RunGenerate(int argc, char** argv) {
  long long from = 1, to = 1, seed = 1;
  std::filesystem::path out;
  std::string_view only;  // "plain" or "hard": one of the two passes
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long long* target = arg == "--from" ? &from : arg == "--to" ? &to : arg == "--seed" ? &seed : nullptr;
    if (target && hasValue && Number(argv[i + 1], *target)) {
      ++i;
    } else if (arg == "--out" && hasValue) {
      out = argv[++i];
    } else if (arg == "--only" && hasValue && (std::string_view(argv[i + 1]) == "plain" || std::string_view(argv[i + 1]) == "hard")) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: carpool-levels generate --from N --to M --seed S --out DIR [--only plain|hard]\n");
      return 2;
    }
  }
  if (out.empty() || from < 1 || to < from || seed < 0) {
    std::fprintf(stderr, "carpool-levels generate: needs --out DIR and 1 <= --from <= --to\n");
    return 2;
  }
  std::filesystem::create_directories(out);
  int failures = 0;
  // The plain levels first, then the hard ones, each aimed below the plain levels either side
  // of it as they came out.
  for (const bool hardPass : {false, true}) {
    if (!only.empty() && (only == "hard") != hardPass) continue;
    for (long long level = from; level <= to; ++level) {
      const int number = static_cast<int>(level);
      const bool hard = number > 3 && LevelManager::IsHardLevelNumber(number);
      if (hard != hardPass) continue;
      const LevelPlan plan = hard ? HardPlanBelow(number, NeighbourWinRate(out, number)) : PlanFor(number);
      const auto made = GenerateLevel(plan, static_cast<uint32_t>(seed));
      if (!made) {
        std::fprintf(stderr, "Level %lld: no winnable level found\n", level);
        ++failures;
        continue;
      }
      const auto path = out / (LevelPartialName(number) + ".json");
      std::string error;
      if (!engine::WriteFileAtomic(path, made->text + "\n", &error)) {
        std::fprintf(stderr, "%s: %s\n", path.string().c_str(), error.c_str());
        ++failures;
        continue;
      }
      std::printf("Level %lld: %d vehicles, %d colours, %d garages%s, cover %.0f %%, random play wins %.1f %% (target %.1f %%), %zu states, %d attempts\n",
                  level, plan.vehicles, plan.colours, plan.garages, plan.Hard() ? " (hard)" : "", made->coverage * 100,
                  made->randomWin * 100, plan.targetWin * 100, made->solution.statesVisited, made->attempts);
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace carpool::tools
