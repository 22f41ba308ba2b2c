#pragma once
// The offers that can be paid for by watching a rewarded video; each name is the
// placement text the offer reports.
#include <functional>
#include <string_view>

#include "engine/core/world_part.h"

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

// Whoever plays the game's rewarded videos (the ads manager registers itself as this).
class RewardedVideos {
 public:
  virtual ~RewardedVideos() = default;
  // False (with the notice shown) when no video is ready. Otherwise the video starts and
  // exactly one of `onReward` or `onNoReward` runs later: the reward once the video is
  // watched, the other when it fails to show or closes without paying.
  virtual bool ShowRewardVideo(std::function<void()> onReward, AdPlacement placement, std::function<void()> onNoReward) = 0;
};

// Who plays the videos in this world; none: every video is refused.
struct RewardedVideoPlayer : engine::WorldPart {
  RewardedVideos* videos = nullptr;
};

// Asks for a rewarded video for `placement`; `onReward` runs once if the video is watched,
// `onNoReward` once if a started video ends without paying (callers clear their "already
// asking" guards there). When none can play the player sees the notice "Ad not available",
// neither runs and the result is false.
bool ShowRewardVideo(engine::World& world, std::function<void()> onReward, AdPlacement placement,
                     std::function<void()> onNoReward = {});

}  // namespace carpool
