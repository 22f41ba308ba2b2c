#pragma once
// The difficulty tuning the studio sets from its server: when a failed attempt counts as a
// big fail, the chances of a random colour merge, and when colours are always merged. Its
// text form is the remote value "GameDifficulty" and the copy kept in the save record.
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/json.h"

namespace carpool {

struct GameDifficulty {
  bool useEasyPossibility = true;
  float timeThreshold = 60;
  float remapOneColorChance = 4;
  float remapTwoColorChance = 3;
  float remapThreeColorChance = 3;
  int bigFailTries = 10;
  int bigFailRemapColorsAmount = 3;

  // The ranges a record may hold; anything else is refused whole.
  static constexpr float kMostThreshold = 86400;  // seconds: a day in one level
  static constexpr int kMostTries = 1'000'000;
  static constexpr int kMostMergedColors = 10;  // the palette's size

  friend bool operator==(const GameDifficulty&, const GameDifficulty&) = default;
};

// The compact JSON object, members in record order.
std::string GameDifficultyText(const GameDifficulty& record);
// Reads a record from its text. Members left out keep their defaults and unknown members are
// ignored; text that is not a JSON object, a member of the wrong kind or a value outside its
// range gives nothing, with the reason in `why`. Never throws.
std::optional<GameDifficulty> ParseGameDifficulty(std::string_view text, std::string* why = nullptr);

}  // namespace carpool
