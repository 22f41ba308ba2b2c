#pragma once
// The one way the game shows advertising: rewarded videos that pay the offer that asked,
// interstitials between levels at their pace, and the banner under the board. It drives the
// advertising network, counts what was watched and reports every ad to analytics.
#include <functional>
#include <string>

#include "frame/managers/singleton.h"
#include "services/ads/ad_placement.h"
#include "services/ads/advertising.h"

namespace carpool {

enum class AdsType { Interstitial = 1, Rewarded = 2 };

class AdsManager : public Singleton<AdsManager>, public RewardedVideos {
 public:
  using Singleton::Singleton;
  // The network's app key, built into the game.
  static constexpr const char* kAppKey = "c4f1a9e07";
  // Seconds before the n-th consecutive load failure is retried: 2, 4, ... 64, then 64.
  static float RetryDelay(int failures);

  bool ShowRewardVideo(std::function<void()> action, AdPlacement pl, std::function<void()> onNoReward = {}) override;
  bool IsAdsReady(AdsType type);
  void LoadRewardedAd();
  void InitializeInterstitialAds();
  void ShowInterstitialAd();
  void CanShowInterstitial();
  void InitializeBannerAds();
  void LoadBannerAd();
  void ShowBannerAd();
  void HideBannerAd();

  int GetRwViews() const;
  void SetRwViews(int value);
  int GetIsViews() const;
  void SetIsViews(int value);

  float interstitialFrequency = 90;
  // Interstitials and the banner load as soon as the network is up.
  bool interstitialsAndBannerAtStart = true;
  std::string bannerName = "BannerBottum";
  bool canShowInterstitial = false;
  bool _isRvIsShowing = false;
  bool isFirstInterstitialShown = false;
  // Times the network finished starting.
  int count = 0;
  // Consecutive load failures of each format; the next reload waits RetryDelay of it.
  int retryAttempt_Rewarded = 0;
  int retryAttempt_Interstitial = 0;
  int retryAttempt_Banner = 0;

 protected:
  void OnInit() override;
  void OnDestroyed() override;
  void OnPaused(bool paused) override;

 private:
  Advertising& Network() const;
  bool BannerAllowed() const;
  double Now() const;
  void InitializeRewardedAds();
  void OnLoaded(AdFormat format);
  void OnLoadFailed(AdFormat format, const std::string& why);
  void OnOpened(AdFormat format);
  void OnRewarded();
  void OnShowSucceeded(AdFormat format);
  void OnShowFailed(AdFormat format, const std::string& why);
  void OnClicked(AdFormat format);
  void OnClosed(AdFormat format);
  void OnImpression(const AdImpression& impression);
  void AdEvent(std::string_view action, AdFormat format);
  void EndWithoutReward();
  void ScheduleReload(AdFormat format, int failures);

  bool _isReceiveReward = false;
  bool isCalledInit = false;
  std::function<void()> _action;
  std::function<void()> _onNoReward;
  AdPlacement _placement = AdPlacement::None;
  double _interLastPlayedTime = 0;
  bool interstitialsOn_ = false;
  bool bannerOn_ = false;
};

}  // namespace carpool
