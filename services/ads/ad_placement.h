#pragma once
// The offers that can be paid for by watching a rewarded video; each name is the
// placement text the offer reports.
#include <functional>
#include <string_view>

namespace engine {
class World;
}

namespace carpool {

enum class AdPlacement {
  None = 0,
  RefillLives = 1,
  ContinueLevel = 2,
  revive_space = 3,
  FreeCoins = 4,
  revive_sort = 5,
  free_space = 6,
  booster_sort = 7,
  booster_vip = 8,
  booster_shuffle = 9,
};

std::string_view AdPlacementName(AdPlacement placement);
// The placement named by `text`, ignoring letter case; throws std::invalid_argument
// "Invalid enum string: <text>" when no placement has that name.
AdPlacement ParseAdPlacement(std::string_view text);

// Asks the advertising service for a rewarded video for `placement`; `onReward` runs once
// if the video is watched. When none can play the player sees the notice "Ad not available"
// and the reward never comes.
bool ShowRewardVideo(engine::World& world, std::function<void()> onReward, AdPlacement placement);

}  // namespace carpool
