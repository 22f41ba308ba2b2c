#pragma once
// Prices and rewards of the game (assets/data/GameData.json) and the build
// information (assets/data/GameSetting.json).
#include <optional>
#include <string>
#include <vector>

#include "persistence/save_record/money.h"
#include "engine/core/math.h"
#include "engine/storage/json.h"

namespace engine {
class World;
}

namespace carpool {

class GameData {
 public:
  Money playOnCost;
  Money undoCost{45};
  Money extraSpaceCost{45};
  Money shuffleCost{45};
  int starReward = 1;
  Money levelCompleteReward{45};
  engine::Color disableColor{0.7843f, 0.7843f, 0.7843f, 0.5f};
  engine::Color inSufficientPriceColor{1, 1, 1, 1};
  Money dailyRewardCoins{50};
  int dailyRewardUnlockLevel = 7;
  int dailyRewardBoostersAmount = 1;
  std::vector<engine::Color> dragonTextColors;

  Money PlayOnCost() const { return playOnCost; }
  Money UndoCost() const { return undoCost; }
  Money ExtraSpaceCost() const { return extraSpaceCost; }
  Money ShuffleCost() const { return shuffleCost; }
  int StarReward() const { return starReward; }
  Money LevelCompleteReward() const { return levelCompleteReward; }
  engine::Color DisableColor() const { return disableColor; }
  engine::Color InSufficientPriceColor() const { return inSufficientPriceColor; }
  Money DailyRewardCoins() const { return dailyRewardCoins; }
  int DailyRewardUnlockLevel() const { return dailyRewardUnlockLevel; }
  int DailyRewardBoostersAmount() const { return dailyRewardBoostersAmount; }

  // The colour of the dragon text for a palette identity (white when none is set).
  engine::Color GetTargetTextColor(int identity) const;
  // The name of the colour of a palette identity: 0 gives "Green".
  static std::string GetTargetDragonName(int identity);

  // Reads the asset; missing members keep their defaults, a bad file is logged.
  static GameData Load(engine::World& world, const std::string& assetPath = "data/GameData.json");
};

class GameSetting {
 public:
  bool developmentMode = false;
  std::string orginizationName;
  std::string gameName;
  std::string packageName;
  std::string version;
  int build = 0;
  std::string signingTeamID;
  std::string icon;  // path of the icon picture in the shipped data

  // Loaded once per world from the asset "GameSetting"; empty when it is missing.
  static const GameSetting* Instance(engine::World& world);
};

}  // namespace carpool
