/*
 * Loads, shows and retries rewarded videos, interstitials and banners through the Advertising
 * service, and reports what happens to them. OnInit installs a listener and starts the network;
 * from then on the callbacks drive the cycle, in which a failed load is retried after a growing
 * delay and a closed video or interstitial loads the next. A rewarded video holds two callbacks,
 * one for the reward and one for its absence, and the handlers clear them so that one outcome does
 * not trigger the other. _interLastPlayedTime is shared by videos and interstitials and spaces the
 * interstitials out.
 */
#include "frame/managers/ads_manager.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "frame/managers/events_manager.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "services/notices/notices.h"

namespace carpool {
namespace {

// These texts go into the ad events and log lines, so changing one changes what the analytics
// receive.
std::string_view TypeName(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "RewardedVideo";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Banner: return "Banner";
  }
  return "";
}

}  // namespace

// Doubles the wait with each failure in a row, from 2 seconds up to 64: the first gives 2, the
// third 8, the sixth and later ones 64. The clamp also keeps the shift within range for a large
// count.
float AdsManager::RetryDelay(int failures) { return static_cast<float>(1 << std::clamp(failures, 1, 6)); }

Advertising& AdsManager::Network() const { return GetWorld().Service<Advertising>(); }

double AdsManager::Now() const { return GetWorld().Time().time; }

void AdsManager::OnInit() {
  isCalledInit = true;
  GetWorld().Service<RewardedVideoPlayer>().videos = this;
  // The listener goes in before Initialize, so a callback that comes during that call is not lost.
  // The lambdas hold a plain this, which is why OnDestroyed has to replace them.
  Network().SetListener({
      .initialized =
          [this] {
            InitializeRewardedAds();
            // Counts as if an ad had just played, so the first interstitial waits a full
            // interstitialFrequency after the network is up.
            _interLastPlayedTime = Now();
            ++count;
            // The game brings the other two formats up with the network; the interface picks
            // the moments they show.
            if (interstitialsAndBannerAtStart) {
              InitializeInterstitialAds();
              InitializeBannerAds();
            }
          },
      .loaded = [this](AdFormat f) { OnLoaded(f); },
      .loadFailed = [this](AdFormat f, const std::string& why) { OnLoadFailed(f, why); },
      .opened = [this](AdFormat f) { OnOpened(f); },
      .rewarded = [this](AdFormat) { OnRewarded(); },
      .showSucceeded = [this](AdFormat f) { OnShowSucceeded(f); },
      .showFailed = [this](AdFormat f, const std::string& why) { OnShowFailed(f, why); },
      .clicked = [this](AdFormat f) { OnClicked(f); },
      .closed = [this](AdFormat f) { OnClosed(f); },
      .impression = [this](const AdImpression& i) { OnImpression(i); },
  });
  Network().Initialize(kAppKey);
}

void AdsManager::OnDestroyed() {
  // Pending reloads hold this and would run on a destroyed manager.
  GetWorld().Routines().CancelOwner(this);
  auto& player = GetWorld().Service<RewardedVideoPlayer>();
  // Clears the pointer only while it still names this manager, so one that has since taken its
  // place stays registered.
  if (player.videos == this) player.videos = nullptr;
  Network().SetListener({});
  Singleton::OnDestroyed();
}

void AdsManager::OnPaused(bool paused) { Network().SetPaused(paused); }

void AdsManager::InitializeRewardedAds() { LoadRewardedAd(); }

// Also clears the reward flag, so OnClosed must read the flag before it calls this.
void AdsManager::LoadRewardedAd() {
  _isReceiveReward = false;
  Network().Load(AdFormat::Rewarded);
}

// A type other than Interstitial is answered with the rewarded video's state.
bool AdsManager::IsAdsReady(AdsType type) {
  if (!Initialized()) Init();
  return Network().IsLoaded(type == AdsType::Interstitial ? AdFormat::Interstitial : AdFormat::Rewarded);
}

// Returns false in two different ways. When a video is already showing or none is loaded, the new
// callbacks are dropped unrun and those of the running video stay untouched. When the network
// refuses to show, onNoReward has already run by the time false comes back. True means only that
// the show was started; the outcome arrives through the callbacks.
bool AdsManager::ShowRewardVideo(std::function<void()> action, AdPlacement pl, std::function<void()> onNoReward) {
  if (_isRvIsShowing || !Network().IsLoaded(AdFormat::Rewarded)) {
    GetWorld().GetLog().Info("Rewarded video asked for " + std::string(AdPlacementName(pl)) + ": none available");
    GetWorld().Service<Notices>().Show("Ad not available", true);
    return false;
  }
  _interLastPlayedTime = Now();
  _action = std::move(action);
  _onNoReward = std::move(onNoReward);
  // Set before Show, together with the callbacks, so an answer raised inside that call finds the
  // state complete.
  _isRvIsShowing = true;
  _placement = pl;
  if (!Network().Show(AdFormat::Rewarded, AdPlacementName(pl))) {
    EndWithoutReward();
    return false;
  }
  return true;
}

void AdsManager::OnLoaded(AdFormat format) {
  switch (format) {
    // A successful load ends the run of failures, so the next failure waits 2 seconds again.
    case AdFormat::Rewarded: retryAttempt_Rewarded = 0; break;
    case AdFormat::Interstitial: retryAttempt_Interstitial = 0; break;
    case AdFormat::Banner:
      retryAttempt_Banner = 0;
      // A banner has no later moment of its own: it goes up as soon as it is loaded, if still
      // allowed.
      ShowBannerAd();
      break;
  }
}

void AdsManager::OnLoadFailed(AdFormat format, const std::string& why) {
  int failures = 0;
  switch (format) {
    // Counted before use, so the first failure passes 1 to RetryDelay. Each format has its own
    // count, and one that keeps failing does not slow the others.
    case AdFormat::Rewarded: failures = ++retryAttempt_Rewarded; break;
    case AdFormat::Interstitial:
      failures = ++retryAttempt_Interstitial;
      AdEvent("FailedShow", format);
      break;
    // A banner that fails retries with the same back-off; at once it would ask for ever.
    case AdFormat::Banner: failures = ++retryAttempt_Banner; break;
  }
  ScheduleReload(format, failures);
  GetWorld().GetLog().Info(fmt::format("ads: {} load failed ({}), retry in {} s", TypeName(format), why, RetryDelay(failures)));
}

void AdsManager::ScheduleReload(AdFormat format, int failures) {
  // Owned by this manager, so OnDestroyed can cancel it. A banner retry goes through LoadBannerAd,
  // which asks BannerAllowed again: a purchase made during the wait ends the retries.
  GetWorld().Routines().Delay(this, RetryDelay(failures), [this, format] {
    switch (format) {
      case AdFormat::Rewarded: LoadRewardedAd(); break;
      case AdFormat::Interstitial: Network().Load(AdFormat::Interstitial); break;
      case AdFormat::Banner: LoadBannerAd(); break;
    }
  });
}

void AdsManager::OnOpened(AdFormat format) {
  if (format == AdFormat::Rewarded) {
    _isReceiveReward = false;
    _isRvIsShowing = true;
  }
  AdEvent("Show", format);
}

void AdsManager::OnRewarded() {
  if (_isReceiveReward) return;  // one reward per video
  // Dropped before the action runs, so the close that follows cannot report a missing reward as
  // well.
  _onNoReward = nullptr;
  // Emptied before the call, so the action cannot run twice. _isRvIsShowing is still set
  // meanwhile, so a ShowRewardVideo called from inside the action is refused.
  if (auto action = std::exchange(_action, nullptr)) action();
  _isRvIsShowing = false;
  _interLastPlayedTime = Now();
  _isReceiveReward = true;
  // Stored before the event is sent, so the event includes this video: a stored 4 becomes 5, and 5
  // is reported.
  SetRwViews(GetRwViews() + 1);
  AdEvent("RewardReceived", AdFormat::Rewarded);
  if (EventsManager* events = EventsManager::Instance(GetWorld())) events->RewardedVideoWatched(GetRwViews());
}

// Every interstitial shown is counted, whether or not someone waits for it.
void AdsManager::OnShowSucceeded(AdFormat format) {
  if (format != AdFormat::Interstitial) return;
  AdEvent("RewardReceived", format);
  if (EventsManager* events = EventsManager::Instance(GetWorld())) events->InterstitialCounted(GetIsViews());
  SetIsViews(GetIsViews() + 1);
}

void AdsManager::OnShowFailed(AdFormat format, const std::string& why) {
  GetWorld().GetLog().Info(fmt::format("ads: {} could not be shown ({})", TypeName(format), why));
  if (format == AdFormat::Rewarded) {
    AdEvent("FailedShow", format);
    // Tells the waiting caller first, then asks for a replacement. Banners get only the log line
    // above.
    EndWithoutReward();
    LoadRewardedAd();
  } else if (format == AdFormat::Interstitial) {
    Network().Load(AdFormat::Interstitial);
  }
}

void AdsManager::OnClicked(AdFormat format) { AdEvent("Clicked", format); }

void AdsManager::OnClosed(AdFormat format) {
  if (format == AdFormat::Interstitial) {
    Network().Load(AdFormat::Interstitial);
    isFirstInterstitialShown = true;
    return;
  }
  if (format != AdFormat::Rewarded) return;
  GetWorld().GetLog().Info(fmt::format("is received reward   {}", _isReceiveReward ? "True" : "False"));
  // A video closed without its reward frees the offer too, and the next one loads.
  if (!_isReceiveReward) EndWithoutReward();
  // Needed for a rewarded close as well, where EndWithoutReward was skipped. The interstitial
  // interval restarts here, so one does not follow right after a long video.
  _isRvIsShowing = false;
  _interLastPlayedTime = Now();
  LoadRewardedAd();
}

// Clears the showing state before running the callback, so the callback may ask for another video
// at once. Taking the callback out first makes a second call harmless: a failed show followed by a
// close reports the missing reward once.
void AdsManager::EndWithoutReward() {
  _isRvIsShowing = false;
  _action = nullptr;
  if (auto onNoReward = std::exchange(_onNoReward, nullptr)) onNoReward();
}

void AdsManager::OnImpression(const AdImpression& impression) {
  EventsManager* events = EventsManager::Instance(GetWorld());
  // Revenue is optional, and an impression without it is logged but not sent as an event.
  if (impression.revenue && events)
    events->AdImpression(Network().Name(), impression.adNetwork, impression.instanceName, impression.adUnit, *impression.revenue);
  GetWorld().GetLog().Info(fmt::format("ads: impression ad_network {} ad_unit {} auction_id {}", impression.adNetwork,
                                       impression.adUnit, impression.auctionId));
}

void AdsManager::AdEvent(std::string_view action, AdFormat format) {
  if (EventsManager* events = EventsManager::Instance(GetWorld()))
    events->SendAdEvent(action, TypeName(format), Network().Name(), AdPlacementName(_placement));
}

void AdsManager::InitializeInterstitialAds() {
  interstitialsOn_ = true;
  Network().Load(AdFormat::Interstitial);
}

void AdsManager::ShowInterstitialAd() {
  SaveData& save = SaveData::Instance(GetWorld());
  // RemoveAds stops interstitials, while StartPackActive affects the banner alone. Levels 1 and 2
  // show none.
  if (!Network().IsLoaded(AdFormat::Interstitial) || save.RemoveAds || save.CurrentMajorLevel < 3) return;
  // The interval must be exceeded, not just reached: with a frequency of 60 and the last ad at
  // 100, a call at 160 is refused and one at 161 passes.
  if (Now() - _interLastPlayedTime <= interstitialFrequency) return;
  // Moved on before the show, so a failed one also costs a full interval.
  _interLastPlayedTime = Now();
  Network().Show(AdFormat::Interstitial, "Interstitial");
}

void AdsManager::CanShowInterstitial() {
  // Restarts the interval, so the next interstitial is a full interstitialFrequency away from this
  // call.
  _interLastPlayedTime = Now();
  canShowInterstitial = true;
  SaveSystem::SaveProgress(GetWorld());
}

// The starter pack and no-ads both take the banner away.
bool AdsManager::BannerAllowed() const {
  const SaveData& save = SaveData::Instance(GetWorld());
  return !save.StartPackActive && !save.RemoveAds;
}

void AdsManager::InitializeBannerAds() {
  if (!BannerAllowed()) return;
  bannerOn_ = true;
  LoadBannerAd();
}

void AdsManager::LoadBannerAd() {
  // Checked again here because retries arrive long after InitializeBannerAds made its own check.
  if (BannerAllowed()) Network().Load(AdFormat::Banner, bannerName);
}

void AdsManager::ShowBannerAd() {
  // A purchase can fall between the load request and its answer, so a loaded banner may no longer
  // be wanted.
  if (BannerAllowed()) Network().Show(AdFormat::Banner, bannerName);
}

void AdsManager::HideBannerAd() { Network().HideBanner(); }

// The view counts live in the preferences rather than in members, so they carry on from one run to
// the next and start at 0.
int AdsManager::GetRwViews() const { return GetWorld().Service<engine::Storage>().Prefs().GetInt(PrefKeys::RvWatch, 0); }
void AdsManager::SetRwViews(int value) { GetWorld().Service<engine::Storage>().Prefs().SetInt(PrefKeys::RvWatch, value); }
int AdsManager::GetIsViews() const { return GetWorld().Service<engine::Storage>().Prefs().GetInt(PrefKeys::IsWatch, 0); }
void AdsManager::SetIsViews(int value) { GetWorld().Service<engine::Storage>().Prefs().SetInt(PrefKeys::IsWatch, value); }

}  // namespace carpool
