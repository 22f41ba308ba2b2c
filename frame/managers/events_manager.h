#pragma once
// The game's send operations for what players do: level progression, design events of the
// meta features, attribution events and the ad events. Callers check that it exists.
#include <string>
#include <string_view>

#include "frame/managers/singleton.h"
#include "services/analytics/analytics.h"

namespace carpool {

class AnalyticsInit;

class EventsManager : public Singleton<EventsManager> {
 public:
  using Singleton::Singleton;
  // How long the app may wait at quit for the collector to take what is queued.
  static constexpr double kQuitFlushSeconds = 3;

  // A game-analytics progression event: start, complete, fail or undefined.
  void SendProgressionEvent(ProgressionStatus status, std::string_view eventName);
  // A game-analytics design event whose id is "category: subCategory: outcome".
  void SendDesignEvent(std::string_view category, std::string_view subCategory, std::string_view outcome);
  void SendAttributionEvent(std::string_view name);
  void SendAttributionEvent(std::string_view name, std::string_view value);
  // An app event; it waits for analytics to be ready (AnalyticsInit::LogEvent).
  void LogEvent(const std::string& name);

  // The ad events, for the advertising service's callbacks.
  // A rewarded video's reward was granted; `total` counts rewarded videos with this one.
  void RewardedVideoWatched(int total);
  // An interstitial succeeded and its success action was registered; `countBefore` excludes it.
  void InterstitialCounted(int countBefore);
  // An ad impression with its revenue, straight to the app analytics (no readiness wait).
  void AdImpression(std::string_view platform, std::string_view source, std::string_view unitName, std::string_view format, double value);
  // A rewarded-video or interstitial notification: action, ad type, network, placement.
  // Coins that came into or went out of the player's wallet.
  void CoinsEarned(double amount);
  void CoinsSpent(double amount);
  void SendAdEvent(std::string_view action, std::string_view type, std::string_view network, std::string_view placement);

  // Scene-set, else looked up when the manager starts.
  AnalyticsInit* analyticsInit = nullptr;

 protected:
  void OnInit() override;
  void OnQuit() override;

 private:
  Analytics& Backend() const;
};

}  // namespace carpool
