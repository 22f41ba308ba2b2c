/*
 * Plays the part of an ad network on the game clock, answering the listener through delayed
 * scheduler routines. A Load must have succeeded before Show can work, and a full-screen Show
 * spends that loaded ad. The ad then lives in current_ until Close, Skip or the no-reward mode
 * ends it through Finish. The banner goes its own way: it has no timer, never enters current_ and
 * stays loaded after being shown.
 */
#include "services/ads/local_ad_network.h"

#include <algorithm>
#include <array>

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"

namespace carpool {
namespace {

// Indexed by AdNetworkMode in both directions, so the order must follow the enum.
constexpr std::array<std::string_view, 4> kModeNames{"available", "none", "failing", "no-reward-close"};
constexpr std::array<std::string_view, 3> kFormatNames{"REWARDED_VIDEO", "INTERSTITIAL", "BANNER"};

}  // namespace

std::optional<AdNetworkMode> ParseAdNetworkMode(std::string_view text) {
  for (size_t i = 0; i < kModeNames.size(); ++i)
    if (kModeNames[i] == text) return static_cast<AdNetworkMode>(i);
  return std::nullopt;
}

std::string_view AdNetworkModeName(AdNetworkMode mode) { return kModeNames[static_cast<size_t>(mode)]; }

LocalAdNetwork::LocalAdNetwork(engine::World& world, LocalAdSettings settings) : world_(world), settings_(settings) {}


void LocalAdNetwork::Initialize(std::string_view) {
  world_.GetLog().Info("ads: " + std::string(kName) + " starts, mode " + std::string(AdNetworkModeName(settings_.mode)));
  // Reporting in the next frame lets Initialize return before the listener reacts.
  world_.Routines().NextFrame(this, [this] {
    if (listener_.initialized) listener_.initialized();
  });
}

void LocalAdNetwork::Load(AdFormat format, std::string_view) {
  const int slot = Slot(format);
  // A repeated request gets no answer of its own; the load already pending answers for both.
  if (loaded_[slot] || loading_[slot]) return;
  loading_[slot] = true;
  world_.Routines().Delay(this, settings_.loadSeconds, [this, format, slot] {
    // Cleared before the listener is told, so a loadFailed handler can call Load again at once.
    loading_[slot] = false;
    if (settings_.mode == AdNetworkMode::None) {
      if (listener_.loadFailed) listener_.loadFailed(format, "no fill");
      return;
    }
    loaded_[slot] = true;
    if (format == AdFormat::Banner) bannerReported_ = false;
    if (listener_.loaded) listener_.loaded(format);
  });
}

bool LocalAdNetwork::IsLoaded(AdFormat format) const { return loaded_[Slot(format)]; }

bool LocalAdNetwork::Show(AdFormat format, std::string_view placement) {
  const int slot = Slot(format);
  if (!loaded_[slot]) return false;
  if (format == AdFormat::Banner) {
    // One impression per banner loaded, however often the menu shows it again.
    if (!bannerReported_) Report("banner", placement);
    bannerReported_ = true;
    bannerShown_ = true;
    return true;
  }
  if (current_) return false;  // one full-screen ad at a time
  // Spent even when the show is about to fail, so another Load is needed before the next Show.
  loaded_[slot] = false;
  if (settings_.mode == AdNetworkMode::Failing) {
    // In failing mode Show still returns true and the failure follows a frame later; current_
    // stays empty and shown_ does not advance.
    world_.Routines().NextFrame(this, [this, format] {
      if (listener_.showFailed) listener_.showFailed(format, "the ad could not be shown");
    });
    return true;
  }
  const bool rewarded = format == AdFormat::Rewarded;
  current_ = Showing{format, std::string(placement), world_.Time().time,
                     rewarded ? settings_.videoSeconds : settings_.interstitialSeconds};
  // Must precede Report, which builds the auction id from it: the first full-screen ad gets the
  // suffix 1.
  ++shown_;
  if (listener_.opened) listener_.opened(format);
  if (!rewarded && listener_.showSucceeded) listener_.showSucceeded(format);
  Report(rewarded ? "rewarded_video" : "interstitial", placement);
  // Tells this ad's timer from a later ad's. If ad 1 is skipped and ad 2 starts before the first
  // timer fires, that timer sees shown_ at 2 instead of 1 and does nothing.
  const int show = shown_;
  world_.Routines().Delay(this, current_->duration, [this, show, rewarded] {
    if (!current_ || shown_ != show) return;
    if (rewarded && settings_.mode == AdNetworkMode::NoRewardClose) {
      Finish(false);  // the network closes the video before it pays
      return;
    }
    current_->closable = true;
    if (rewarded) {
      current_->rewardEarned = true;
      if (listener_.rewarded) listener_.rewarded(AdFormat::Rewarded);
    }
  });
  return true;
}

float LocalAdNetwork::Remaining() const {
  if (!current_ || current_->closable) return 0;
  // A 4 second video started at 10.0 has 2.5 left at 11.5. The clamp covers the moment when the
  // time is up but the timer has not run yet.
  return std::max(0.0f, current_->duration - static_cast<float>(world_.Time().time - current_->startedAt));
}

void LocalAdNetwork::Close() {
  if (current_ && current_->closable) Finish(true);
}

void LocalAdNetwork::Skip() {
  if (current_) Finish(false);
}

void LocalAdNetwork::Click() {
  if (current_ && listener_.clicked) listener_.clicked(current_->format);
}

// Needs a current ad. The reward itself was reported by the timer in Show, so keepReward only
// affects the log text.
void LocalAdNetwork::Finish(bool keepReward) {
  const AdFormat format = current_->format;
  world_.GetLog().Info(std::string("ads: ") + std::string(kFormatNames[Slot(format)]) + " closed" +
                       (format == AdFormat::Rewarded ? (keepReward && current_->rewardEarned ? " after its reward" : " without reward") : ""));
  // Emptied before the listener hears of it, so a closed handler can show the next full-screen ad;
  // the format was copied out beforehand for that reason.
  current_.reset();
  if (listener_.closed) listener_.closed(format);
}

void LocalAdNetwork::Report(std::string_view adUnit, std::string_view placement) const {
  if (!listener_.impression) return;
  AdImpression impression;
  impression.adUnit = adUnit;
  impression.placement = placement;
  impression.auctionId = "local-" + std::to_string(world_.Seed()) + "-" + std::to_string(shown_);
  impression.adNetwork = kName;
  impression.instanceName = impression.adUnit + "_house";
  impression.instanceId = "0";
  impression.country = "ZZ";
  impression.revenue = settings_.revenuePerImpression;
  impression.precision = "ESTIMATED";
  // The third full-screen ad reports 0.012 * 3 = 0.036 at the default rate. A banner can be
  // reported while shown_ is still 0, and then counts as one.
  impression.lifetimeRevenue = settings_.revenuePerImpression * std::max(1, shown_);
  listener_.impression(impression);
}

}  // namespace carpool
