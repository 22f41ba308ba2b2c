#pragma once
// Our own ad network: it fills rewarded videos, interstitials and the banner with ads of our
// own making, on the game clock, and reports them as a mediation service does. What it does
// is chosen at start: fill everything, fill nothing, fail every show, or close each video
// before its reward. The full-screen ad is drawn by the interface from Current().
#include <optional>
#include <string>
#include <string_view>

#include "services/ads/advertising.h"

namespace engine {
class World;
}

namespace carpool {

enum class AdNetworkMode { Available, None, Failing, NoRewardClose };

// "available", "none", "failing", "no-reward-close"; empty when the text names none.
std::optional<AdNetworkMode> ParseAdNetworkMode(std::string_view text);
std::string_view AdNetworkModeName(AdNetworkMode mode);

struct LocalAdSettings {
  AdNetworkMode mode = AdNetworkMode::Available;
  float loadSeconds = 0.5f;          // from a load request to its answer
  float videoSeconds = 4.0f;         // a rewarded video, until its reward is earned
  float interstitialSeconds = 2.0f;  // an interstitial, until it may be closed
  double revenuePerImpression = 0.012;  // USD
};

class LocalAdNetwork final : public Advertising {
 public:
  static constexpr const char* kName = "LocalAds";

  // The full-screen ad on show.
  struct Showing {
    AdFormat format = AdFormat::Rewarded;
    std::string placement;
    double startedAt = 0;  // game seconds
    float duration = 0;
    bool rewardEarned = false;
    bool closable = false;  // the close button shows
  };

  LocalAdNetwork(engine::World& world, LocalAdSettings settings);
  // Its delayed answers go with the world's scheduler, which the world ends before its services.

  std::string_view Name() const override { return kName; }
  void SetListener(AdListener listener) override { listener_ = std::move(listener); }
  void Initialize(std::string_view appKey) override;
  void Load(AdFormat format, std::string_view placement = {}) override;
  bool IsLoaded(AdFormat format) const override;
  bool Show(AdFormat format, std::string_view placement) override;
  void HideBanner() override { bannerShown_ = false; }
  void SetConsent(bool consents) override { consent_ = consents; }
  // The player's consent as last reported; empty until the consent platform reports one.
  std::optional<bool> UserConsent() const { return consent_; }

  const std::optional<Showing>& Current() const { return current_; }
  // Seconds left until the ad may be closed (0 once it may).
  float Remaining() const;
  // The close button: ends the ad, keeping a reward already earned.
  void Close();
  // The skip of a video still running: ends it, forfeiting the reward.
  void Skip();
  // A tap on the ad itself.
  void Click();
  bool BannerShown() const { return bannerShown_; }
  const LocalAdSettings& Settings() const { return settings_; }

 private:
  int Slot(AdFormat format) const { return static_cast<int>(format); }
  void Finish(bool keepReward);
  void Report(std::string_view adUnit, std::string_view placement) const;

  engine::World& world_;
  LocalAdSettings settings_;
  AdListener listener_;
  bool loaded_[3] = {false, false, false};
  bool loading_[3] = {false, false, false};
  bool bannerShown_ = false;
  bool bannerReported_ = false;  // the loaded banner's impression was reported
  std::optional<Showing> current_;
  std::optional<bool> consent_;
  int shown_ = 0;  // ads shown so far: each gets its own auction id
};

}  // namespace carpool
