#pragma once
// The Dragon Challenge's configuration: a daily window, the target colour of each day in
// turn, and a ladder of stages that pay a reward each. Read from
// assets/data/DragonEventDatabase.json by the records' member names.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "frame/shared_types/board_types.h"

namespace engine {
class World;
}

namespace carpool {

enum class DGRewardType : int { Coins = 0, Undo = 1, ExtraSpace = 2, Shuffle = 3, InfiniteLives = 4, DoubleDragons = 5 };

// "Coins", "Undo", ... as the reward's picture is named.
const char* RewardTypeName(DGRewardType type);

struct StageReward {
  DGRewardType rewardType = DGRewardType::Coins;
  int duration_quantity = 0;  // coins or boosters, or seconds for the two timed rewards
  std::string rewardIcon;     // the picture's name
};

struct StageRequirements {
  int dragonCount = 0;
  StageReward stageRewards;
};

struct DragonEventInfo {
  std::string eventName;
  int unlockLevelNumber = 15;
  std::vector<Colors> dragonColor;  // one per day, in turn
  int startTimeHour = 0;
  int durationSeconds = 0;
  std::vector<StageRequirements> dragonStageRequirements;
  std::vector<std::string> dragonSprites;  // the picture of each target dragon

  // Today's window for a local moment: opens at startTimeHour, lasts durationSeconds.
  engine::DateTime WindowStart(engine::DateTime localNow) const;
  engine::DateTime WindowEnd(engine::DateTime localNow) const;
  // The local day on which the window that ends at `end` opened.
  engine::DateTime WindowDayOfEnd(engine::DateTime end) const;
  // The stage's text for its reward: the amount, or minutes ("30m", "1.5m") for timed rewards.
  static std::string RewardAmountText(const StageReward& reward);
};

struct DragonEventDatabase {
  std::vector<DragonEventInfo> dragonEvents;

  // The first event whose window of today holds `localNow` (both ends included).
  std::optional<DragonEventInfo> GetCurrentEvent(engine::DateTime localNow) const;
  // The shipped asset; empty events when it is missing or damaged (logged).
  static DragonEventDatabase Load(engine::World& world,
                                  const std::string& assetPath = "data/DragonEventDatabase.json");
  // From text; empty when the text is no event list.
  static std::optional<DragonEventDatabase> Parse(const std::string& text, std::string* error = nullptr);
};

// The time left as the bar shows it: "N days", "Hh Mm" or "Mm Ss". A window that has ended
// shows "0m 0s", never negative parts.
std::string FormatTimeRemaining(engine::TimeSpan remaining);

// Midnight of the local day that holds `moment`.
inline engine::DateTime StartOfDay(engine::DateTime moment) {
  return {moment.ticks - moment.ticks % engine::TimeSpan::kTicksPerDay};
}

}  // namespace carpool
