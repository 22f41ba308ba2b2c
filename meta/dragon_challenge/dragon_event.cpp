/*
 * Turns the challenge's JSON into checked event records and does the date arithmetic and texts for
 * their daily windows. Load reads the asset and hands it to Parse, which runs ReadEvent on each
 * row and accepts the list only as a whole. The window methods derive their times from a local
 * time passed in, so they hold no clock of their own.
 */
#include "meta/dragon_challenge/dragon_event.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"

namespace carpool {
namespace {

std::optional<Colors> ColorFromName(const std::string& name) {
  for (int id = 0; id < kColorCount; ++id)
    if (name == ColorName(ColorOfIdentity(id))) return ColorOfIdentity(id);
  return std::nullopt;
}

bool ReadReward(const engine::Json& j, StageReward& reward) {
  if (!j.is_object()) return false;
  int type = 0;
  engine::ReadMember(j, "rewardType", type);
  // Checked as a plain int before the cast, so a number outside the range never becomes a reward
  // type.
  if (type < 0 || type > static_cast<int>(DGRewardType::DoubleDragons)) return false;
  reward.rewardType = static_cast<DGRewardType>(type);
  engine::ReadMember(j, "duration_quantity", reward.duration_quantity);
  engine::ReadMember(j, "rewardIcon", reward.rewardIcon);
  return reward.duration_quantity >= 0;
}

bool ReadEvent(const engine::Json& j, DragonEventInfo& info, std::string& error) {
  // The comma expression sets error and then yields false. A failed read can leave info half
  // filled, so the caller must discard it.
  if (!j.is_object()) return (error = "an event is no object", false);
  engine::ReadMember(j, "eventName", info.eventName);
  engine::ReadMember(j, "unlockLevelNumber", info.unlockLevelNumber);
  engine::ReadMember(j, "startTimeHour", info.startTimeHour);
  engine::ReadMember(j, "durationSeconds", info.durationSeconds);
  engine::ReadMember(j, "dragonSprites", info.dragonSprites);
  std::vector<std::string> colors;
  engine::ReadMember(j, "dragonColor", colors);
  for (const std::string& name : colors) {
    const auto color = ColorFromName(name);
    if (!color) return (error = "unknown dragon colour '" + name + "'", false);
    info.dragonColor.push_back(*color);
  }
  // A missing or non-array list isn't reported here; the check for at least one stage below
  // catches it.
  if (auto it = j.find("dragonStageRequirements"); it != j.end() && it->is_array()) {
    for (const engine::Json& row : *it) {
      StageRequirements stage;
      if (!row.is_object()) return (error = "a stage is no object", false);
      engine::ReadMember(row, "dragonCount", stage.dragonCount);
      const auto reward = row.find("stageRewards");
      if (reward == row.end() || !ReadReward(*reward, stage.stageRewards) || stage.dragonCount <= 0)
        return (error = "a stage needs a dragon count above 0 and a known reward", false);
      info.dragonStageRequirements.push_back(stage);
    }
  }
  // The rules index colour 0 and stage 0 from the first day on.
  if (info.dragonColor.empty() || info.dragonStageRequirements.empty())
    return (error = "an event needs at least one colour and one stage", false);
  if (info.startTimeHour < 0 || info.startTimeHour > 23 || info.durationSeconds < 0)
    return (error = "the window's start hour is 0 to 23 and its length not negative", false);
  return true;
}

}  // namespace

const char* RewardTypeName(DGRewardType type) {
  switch (type) {
    case DGRewardType::Coins: return "Coins";
    case DGRewardType::Undo: return "Undo";
    case DGRewardType::ExtraSpace: return "ExtraSpace";
    case DGRewardType::Shuffle: return "Shuffle";
    case DGRewardType::InfiniteLives: return "InfiniteLives";
    case DGRewardType::DoubleDragons: return "DoubleDragons";
  }
  return "";
}

// Counts from midnight of localNow's own day: with start hour 20, 01:00 on the 11th gives 20:00 on
// the 11th.
engine::DateTime DragonEventInfo::WindowStart(engine::DateTime localNow) const {
  return StartOfDay(localNow) + engine::TimeSpan::FromHours(startTimeHour);
}

engine::DateTime DragonEventInfo::WindowEnd(engine::DateTime localNow) const {
  // The cast comes first so that the multiplication is done in 64 bits.
  return WindowStart(localNow) + engine::TimeSpan{static_cast<int64_t>(durationSeconds) * engine::TimeSpan::kTicksPerSecond};
}

// Undoes WindowEnd to find the opening day. With start hour 20 and 21600 seconds, an end at 02:00
// on the 11th goes back 6 hours to 20:00 on the 10th, then 20 hours to midnight of the 10th.
engine::DateTime DragonEventInfo::WindowDayOfEnd(engine::DateTime end) const {
  const engine::TimeSpan length{static_cast<int64_t>(durationSeconds) * engine::TimeSpan::kTicksPerSecond};
  return StartOfDay(end - length - engine::TimeSpan::FromHours(startTimeHour));
}

std::string DragonEventInfo::RewardAmountText(const StageReward& reward) {
  if (reward.rewardType != DGRewardType::InfiniteLives && reward.rewardType != DGRewardType::DoubleDragons)
    return std::to_string(reward.duration_quantity);
  // Timed rewards are stored in seconds and shown in minutes: 1800 gives "30m" and 90 gives
  // "1.5m".
  const double minutes = reward.duration_quantity / 60.0;
  if (minutes == std::floor(minutes)) return fmt::format("{}m", static_cast<long long>(minutes));
  return fmt::format("{}m", minutes);
}

std::optional<DragonEventInfo> DragonEventDatabase::GetCurrentEvent(engine::DateTime localNow) const {
  // The earliest match in list order wins when windows overlap. The end instant counts as inside
  // here, whereas DragonChallengeUI::InsideWindow excludes it.
  for (const DragonEventInfo& info : dragonEvents)
    if (localNow >= info.WindowStart(localNow) && localNow <= info.WindowEnd(localNow)) return info;
  return std::nullopt;
}

std::optional<DragonEventDatabase> DragonEventDatabase::Parse(const std::string& text, std::string* error) {
  std::string why;
  const auto json = engine::ParseJson(text, &why);
  DragonEventDatabase database;
  if (json && json->is_object()) {
    const auto events = json->find("dragonEvents");
    if (events != json->end() && events->is_array() && !events->empty()) {
      for (const engine::Json& row : *events) {
        DragonEventInfo info;
        // One bad row rejects the whole list: if the second of 3 fails, 1 record is held against 3
        // rows, the size check fails, and why carries ReadEvent's reason.
        if (!ReadEvent(row, info, why)) break;
        database.dragonEvents.push_back(std::move(info));
      }
      if (database.dragonEvents.size() == events->size()) return database;
    } else {
      why = "no list of dragonEvents";
    }
  }
  if (error) *error = why;
  return std::nullopt;
}

DragonEventDatabase DragonEventDatabase::Load(engine::World& world, const std::string& assetPath) {
  const auto text = world.Service<engine::Storage>().Assets().ReadText(assetPath);
  // Stays "missing" only when there is no text; otherwise a failed Parse replaces it. Either way
  // the caller gets an empty database.
  std::string error = "missing";
  if (text) {
    if (auto database = Parse(*text, &error)) return *database;
  }
  world.GetLog().Error("The data asset " + assetPath + " could not be read: " + error);
  return {};
}

std::string FormatTimeRemaining(engine::TimeSpan remaining) {
  // A passed deadline reads "0m 0s". The largest unit is tested first and smaller ones are
  // dropped: 29 hours gives "1 days", 90 minutes gives "1h 30m".
  if (remaining.ticks < 0) remaining.ticks = 0;
  if (remaining.Days() >= 1) return fmt::format("{} days", remaining.Days());
  if (remaining.ticks >= engine::TimeSpan::kTicksPerHour) return fmt::format("{}h {}m", remaining.Hours(), remaining.Minutes());
  return fmt::format("{}m {}s", remaining.Minutes(), remaining.Seconds());
}

}  // namespace carpool
