/*
 * Translates placements to text and back through one table, and passes a request for a rewarded
 * video to the player registered in the world. With no player registered, the request ends at once
 * with a log line, a notice and false.
 */
#include "services/ads/ad_placement.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

#include "engine/core/world.h"
#include "services/notices/notices.h"

namespace carpool {
namespace {

// The index is the enum value, so the order must match AdPlacement: FreeCoins = 4 reads kNames[4].
constexpr std::array<std::string_view, 10> kNames{"None",        "RefillLives", "ContinueLevel", "revive_space",
                                                  "FreeCoins",   "revive_sort", "free_space",    "booster_sort",
                                                  "booster_vip", "booster_shuffle"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view AdPlacementName(AdPlacement placement) {
  const auto index = static_cast<size_t>(placement);
  // A value outside the table gives an empty view.
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

AdPlacement ParseAdPlacement(std::string_view text) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (SameIgnoringCase(kNames[i], text)) return static_cast<AdPlacement>(i);
  throw std::invalid_argument("Invalid enum string: " + std::string(text));
}

bool ShowRewardVideo(engine::World& world, std::function<void()> onReward, AdPlacement placement,
                     std::function<void()> onNoReward) {
  if (RewardedVideos* videos = world.Service<RewardedVideoPlayer>().videos)
    return videos->ShowRewardVideo(std::move(onReward), placement, std::move(onNoReward));
  world.GetLog().Info("Rewarded video asked for " + std::string(AdPlacementName(placement)) + ": none available");
  world.Service<Notices>().Show("Ad not available", true);
  return false;
}

}  // namespace carpool
