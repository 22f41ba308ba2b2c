#pragma once
// The advertising network behind the game's videos, as a mediation service offers it:
// rewarded videos, interstitials and a bottom banner, each loaded and then shown, with
// notifications of what happened (on the main thread). The null backend never fills.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/ads/ad_placement.h"

namespace carpool {

enum class AdFormat { Rewarded, Interstitial, Banner };

// One impression's revenue report.
struct AdImpression {
  std::string auctionId, adUnit, adNetwork, instanceName, instanceId, country, placement;
  std::optional<double> revenue;
  std::string precision;
  std::optional<double> lifetimeRevenue;
};

// What the network reports. Any member may be empty.
struct AdListener {
  std::function<void()> initialized;
  std::function<void(AdFormat)> loaded;
  std::function<void(AdFormat, const std::string& why)> loadFailed;
  std::function<void(AdFormat)> opened;
  std::function<void(AdFormat)> rewarded;  // a rewarded video was watched to its end
  std::function<void(AdFormat)> showSucceeded;
  std::function<void(AdFormat, const std::string& why)> showFailed;
  std::function<void(AdFormat)> clicked;
  std::function<void(AdFormat)> closed;
  std::function<void(const AdImpression&)> impression;
};

class Advertising {
 public:
  virtual ~Advertising() = default;
  // The mediation service's name, as the ad events report it.
  virtual std::string_view Name() const = 0;
  virtual void SetListener(AdListener listener) = 0;
  // Starts the network; `initialized` is reported when it is up.
  virtual void Initialize(std::string_view appKey) = 0;
  // Asks for one ad of `format`; `loaded` or `loadFailed` follows.
  virtual void Load(AdFormat format, std::string_view placement = {}) = 0;
  virtual bool IsLoaded(AdFormat format) const = 0;
  // Shows the loaded ad of `format`; false (and nothing reported) when none is loaded.
  virtual bool Show(AdFormat format, std::string_view placement) = 0;
  virtual void HideBanner() = 0;
  virtual void SetPaused(bool /*paused*/) {}
  // Whether the player consents to personalised ads, from the consent platform.
  virtual void SetConsent(bool /*consents*/) {}
};

// No network: it starts, and every load fails with "no fill".
class NullAdvertising final : public Advertising {
 public:
  std::string_view Name() const override { return "none"; }
  void SetListener(AdListener listener) override { listener_ = std::move(listener); }
  void Initialize(std::string_view) override {
    if (listener_.initialized) listener_.initialized();
  }
  void Load(AdFormat format, std::string_view) override {
    if (listener_.loadFailed) listener_.loadFailed(format, "no fill");
  }
  bool IsLoaded(AdFormat) const override { return false; }
  bool Show(AdFormat, std::string_view) override { return false; }
  void HideBanner() override {}

 private:
  AdListener listener_;
};

}  // namespace carpool
