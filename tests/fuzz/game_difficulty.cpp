// The difficulty tuning's text, as the server or the save file gives it: whatever reads must
// hold values inside their ranges and write out as a text that reads back to the same record.
#include <cmath>

#include "fuzz_support.h"
#include "services/remote_config/game_difficulty.h"

using carpool::GameDifficulty;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const auto record = carpool::ParseGameDifficulty(fuzz_support::Text(data, size), &why);
  if (!record) {
    fuzz_support::Check(!why.empty(), "a refused text gives no reason");
    return 0;
  }
  const GameDifficulty& d = *record;
  for (float chance : {d.remapOneColorChance, d.remapTwoColorChance, d.remapThreeColorChance})
    fuzz_support::Check(std::isfinite(chance) && chance >= 0 && chance <= 100, "a chance outside 0 to 100");
  fuzz_support::Check(std::isfinite(d.timeThreshold) && d.timeThreshold >= 0 && d.timeThreshold <= GameDifficulty::kMostThreshold,
                      "a threshold outside its range");
  fuzz_support::Check(d.bigFailTries >= 0 && d.bigFailTries <= GameDifficulty::kMostTries, "big fail tries outside their range");
  fuzz_support::Check(d.bigFailRemapColorsAmount >= 0 && d.bigFailRemapColorsAmount <= GameDifficulty::kMostMergedColors,
                      "a merge amount outside its range");
  const std::string written = carpool::GameDifficultyText(d);
  fuzz_support::Check(carpool::ParseGameDifficulty(written) == d, "the record written as '" + written + "' reads back otherwise");
  return 0;
}
