#include "tools/generate_command.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "board/level_file/level_lookup.h"
#include "engine/storage/files.h"
#include "tools/generator.h"

namespace carpool::tools {
namespace {

bool Number(std::string_view text, long long& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

int RunGenerate(int argc, char** argv) {
  long long from = 1, to = 1, seed = 1;
  std::filesystem::path out;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long long* target = arg == "--from" ? &from : arg == "--to" ? &to : arg == "--seed" ? &seed : nullptr;
    if (target && hasValue && Number(argv[i + 1], *target)) {
      ++i;
    } else if (arg == "--out" && hasValue) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: carpool-levels generate --from N --to M --seed S --out DIR\n");
      return 2;
    }
  }
  if (out.empty() || from < 1 || to < from || seed < 0) {
    std::fprintf(stderr, "carpool-levels generate: needs --out DIR and 1 <= --from <= --to\n");
    return 2;
  }
  std::filesystem::create_directories(out);
  int failures = 0;
  for (long long level = from; level <= to; ++level) {
    const LevelPlan plan = PlanFor(static_cast<int>(level));
    const auto made = GenerateLevel(plan, static_cast<uint32_t>(seed));
    if (!made) {
      std::fprintf(stderr, "Level %lld: no winnable level found\n", level);
      ++failures;
      continue;
    }
    const auto path = out / (LevelPartialName(static_cast<int>(level)) + ".json");
    std::string error;
    if (!engine::WriteFileAtomic(path, made->text + "\n", &error)) {
      std::fprintf(stderr, "%s: %s\n", path.string().c_str(), error.c_str());
      ++failures;
      continue;
    }
    std::printf("Level %lld: %d vehicles, %d colours, %d garages%s, cover %.0f %%, random play wins %.0f %% (target %.0f %%), %zu states, %d attempts\n",
                level, plan.vehicles, plan.colours, plan.garages, plan.Hard() ? " (hard)" : "", made->coverage * 100,
                made->randomWin * 100, plan.targetWin * 100, made->solution.statesVisited, made->attempts);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace carpool::tools
