/*
 * Decides at level load how many colours to merge, from two saved values: a count of big fails and
 * a flag that permits one chance roll. InitData must run first to set the thresholds and chances.
 * OnLevelLoad starts the attempt's clock, RemapCheck turns a long enough attempt into a big fail,
 * and OnLevelCompleted clears the count and stops the clock.
 */
#include "board/difficulty/remap_level.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "persistence/save_record/save_data.h"
#include "services/remote_config/game_difficulty.h"

namespace carpool {

void RemapLevel::InitData(engine::World& world, const GameDifficulty& record) {
  useEasyPossibility = record.useEasyPossibility;
  timeThreshold = record.timeThreshold;
  remapOneColorChance = record.remapOneColorChance;
  remapTwoColorChance = record.remapTwoColorChance;
  remapThreeColorChance = record.remapThreeColorChance;
  bigFailTries = record.bigFailTries;
  bigFailRemapColorsAmount = record.bigFailRemapColorsAmount;
  world.GetLog().Info(fmt::format("bigFailTries     {}", bigFailTries));
  world.GetLog().Info(fmt::format("timeThreshold     {}", timeThreshold));
}

int RemapLevel::OnLevelLoad(engine::World& world) {
  if (!useEasyPossibility) return 0;
  SaveData& save = SaveData::Instance(world);
#ifndef NDEBUG
  world.GetLog().Info(fmt::format("BigFailIndex     {}", save.BigFailIndex));
  world.GetLog().Info(fmt::format("EasyPossibility     {}", save.EasyPossibility ? "True" : "False"));
#endif
  _levelEnterSaveTime = world.Time().time;
  timing_ = true;
  const bool possible = save.EasyPossibility;
  // The permission is used up by the load whether or not the roll succeeds; a win or a counted big
  // fail grants it again.
  save.EasyPossibility = false;
  // Enough big fails outrank the roll. The count is not cleared here, so later loads keep merging
  // until a level is completed.
  if (save.BigFailIndex >= bigFailTries) return bigFailRemapColorsAmount;
  if (!possible) return 0;
  // Uniform over [0, 100): the top 24 bits of a draw, as a fraction of 2^24.
  const float r = static_cast<float>(_random.Next() >> 8) * (100.0f / 16777216.0f);
  world.GetLog().Info(fmt::format("EasyChance  {}", r));
  // The chances are percentages laid end to end. With 4, 3 and 3, a draw below 4 merges one
  // colour, 4 to below 7 two, 7 to below 10 three, and the rest none.
  if (r < remapOneColorChance) return 1;
  if (r < remapOneColorChance + remapTwoColorChance) return 2;
  if (r < remapOneColorChance + remapTwoColorChance + remapThreeColorChance) return 3;
  return 0;
}

void RemapLevel::OnLevelCompleted(engine::World& world) {
  SaveData& save = SaveData::Instance(world);
  save.EasyPossibility = true;
  save.BigFailIndex = 0;
  timing_ = false;
}

void RemapLevel::RemapCheck(engine::World& world) {
  if (!timing_) return;
  const double now = world.Time().time;
  if (now - _levelEnterSaveTime < timeThreshold) return;
  // Counted before the clock restarts, because AddBigFail logs the stay time from
  // _levelEnterSaveTime in debug builds.
  AddBigFail(world);
  SaveData::Instance(world).EasyPossibility = true;
  _levelEnterSaveTime = now;
}

void RemapLevel::AddBigFail(engine::World& world) {
  SaveData& save = SaveData::Instance(world);
  // The count stops at kMaxCount instead of growing without limit.
  if (save.BigFailIndex < SaveData::kMaxCount) save.BigFailIndex += 1;
#ifndef NDEBUG
  world.GetLog().Info(fmt::format("LevelStayTime     {}", world.Time().time - _levelEnterSaveTime));
  world.GetLog().Info(fmt::format("BigFailIndex     {}", save.BigFailIndex));
#endif
}

}  // namespace carpool
