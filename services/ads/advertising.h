#pragma once
// The advertising network behind the game's videos: rewarded videos that pay their
// placement, interstitials between levels, the banner under the board. The null backend
// has nothing to show.
#include <functional>

#include "services/ads/ad_placement.h"

namespace carpool {

class Advertising {
 public:
  virtual ~Advertising() = default;
  // Plays a rewarded video for `placement`; `onReward` runs once if it was watched to the
  // end. False when no video could start (nothing is loaded).
  virtual bool ShowRewarded(AdPlacement placement, std::function<void()> onReward) = 0;
  virtual bool IsRewardedReady() const = 0;
  // Plays an interstitial if one is loaded; false otherwise.
  virtual bool ShowInterstitial() = 0;
  virtual void SetBannerShown(bool shown) = 0;
};

// No network: no video ever loads.
class NullAdvertising final : public Advertising {
 public:
  bool ShowRewarded(AdPlacement, std::function<void()>) override { return false; }
  bool IsRewardedReady() const override { return false; }
  bool ShowInterstitial() override { return false; }
  void SetBannerShown(bool) override {}
};

}  // namespace carpool
