// The game's advertising on our own ad network: videos that pay their offer once, the
// notice when none can play, the reload back-off, the interstitial's pace, the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "frame/managers/ads_manager.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "services/ads/local_ad_network.h"
#include "services/analytics/analytics_ready.h"
#include "services/analytics/event_queue.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "ui/hud/level_hud.h"
#include "ui/screens/ad_breaks.h"
#include "ui/screens/advertisement.h"
#include "ui/screens/starter_pack.h"
#include "ui/screens/top_bar.h"
#include "ui/screens/level_fail.h"
#include "ui/screens/toast.h"

namespace {

using carpool::AdNetworkMode;
using carpool::AdsManager;
using carpool::LocalAdSettings;
using carpool::SaveData;
using testing_support::TempDir;

// Builds the edit that puts a save at `level`. The lambda copies the number, since it runs after
// this call has returned.
auto AtLevel(int level) {
  return [=](SaveData& save) {
    save.CurrentMajorLevel = level;
    save.LastCompletedLevel = level;
    save.CurrentLives = 5;
  };
}

// A whole game on a 540 by 960 screen with the local ad network in the given mode. The mode
// decides how loads and videos end, so each test picks its outcome here instead of faking
// callbacks.
struct AdsGame : testing_support::ShellWorld {
  AdsGame(const TempDir& dir, int level, AdNetworkMode mode)
      : ShellWorld(dir, AtLevel(level), {540, 960}, testing_support::ShippedAssets(), LocalAdSettings{.mode = mode}), folder(dir.Path()) {}

  AdsManager& Ads() const { return *AdsManager::Instance(*world); }
  carpool::Advertisement& Ad() const { return world->Require<carpool::Advertisement>(); }
  // A counter that was never written reads as 0, so "nothing counted" and "not stored yet" look
  // the same to the tests.
  int Pref(const char* key) const { return world->Service<engine::Storage>().Prefs().GetInt(key, 0); }
  std::string Toast() const {
    const auto* line = world->Require<carpool::Toast>().Current();
    return line ? line->text : "";
  }
  // Lost by careless play, up to the continue offer that is open.
  const carpool::LevelFail::Offer* LoseToTheOffer() {
    // These checks are EXPECT because ASSERT needs a function returning void. A step that fails is
    // recorded and the helper goes on, so callers must test the returned pointer before using it.
    EXPECT_TRUE(player->StepUntil([&] { return Ui().GetCurrentPanel() == &Menu() && player->Reachable(Menu().playButton); }, 10));
    EXPECT_TRUE(player->Press(Menu().playButton));
    EXPECT_TRUE(player->WaitForBoard());
    EXPECT_TRUE(player->LoseCurrentLevel());
    // The result of this wait is dropped on purpose of the return value below: if no offer opens
    // within 5 s, the caller gets null.
    player->StepUntil([&] { return Fail().OpenOffer() && player->Reachable(Fail().OpenOffer()->forVideo); }, 5);
    return Fail().OpenOffer();
  }
  // App events wait for analytics to be ready (its check runs on a thread of its own, in real
  // time), and only then reach the player's folder.
  void WaitForAnalytics() {
    auto& ready = world->Service<carpool::AnalyticsReadiness>();
    // Each round steps a sixtieth of a second of game time and sleeps 10 ms of real time, so the
    // checking thread gets at least 5 real seconds over 500 rounds before the assertion below
    // fails.
    for (int i = 0; i < 500 && !ready.IsReady(); ++i) {
      player->Wait(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ready.IsReady());
  }
  // The names of the analytics events kept in the player's folder (after the run ends).
  std::vector<std::string> EventNames() {
    // Call this last in a test: it ends the run. The order matters, as events reach the folder
    // only once analytics is ready, and the queue file is opened here only after the world has
    // quit.
    WaitForAnalytics();
    if (!world->HasQuit()) world->Quit();
    carpool::EventQueue queue;
    queue.Open(folder / carpool::kEventQueueFile);
    std::vector<std::string> names;
    // Joined as "service:name", for example "app:rv_watch_1", so the same event sent to two
    // services stays two entries.
    for (const auto& event : queue.Oldest(100000)) names.push_back(event.service + ":" + event.name);
    return names;
  }
  // Kept beside the world because EventNames reads the folder after the world has quit.
  std::filesystem::path folder;
};

// Compares whole entries, so "app:rv_watch_1" is not satisfied by "app:rv_watch_10".
bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Ads, TheContinueVideoPlaysItsCountdownPaysOnceAndCountsTheWatch) {
  TempDir dir;
  AdsGame game(dir, 12, AdNetworkMode::Available);
  const auto* offer = game.LoseToTheOffer();
  ASSERT_NE(offer, nullptr);
  ASSERT_TRUE(game.player->Press(offer->forVideo));
  // The guard is up from the press itself, before any frame has run; it is down again once the
  // reward is paid.
  EXPECT_TRUE(game.Fail().isAdPlaying);
  game.player->Wait(0.5);
  ASSERT_TRUE(game.Ad().Showing()) << "the full-screen ad is up";
  EXPECT_TRUE(game.Ads()._isRvIsShowing);
  EXPECT_FALSE(game.player->Pressable(game.Ad().closeButton)) << "no close before the reward";
  EXPECT_TRUE(game.player->Reachable(game.Ad().skipButton));
  EXPECT_EQ(game.Ad().countdown->Text().rfind("Reward in ", 0), 0u) << game.Ad().countdown->Text();
  EXPECT_FALSE(game.player->Press(offer->forVideo)) << "the ad covers the offer";
  // The close button turning reachable marks the moment the reward is earned. The checks that
  // follow run before it is pressed, which shows that the watch is counted and the level resumed
  // by the reward and not by the closing.
  ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Ad().closeButton); }, 10));
  EXPECT_EQ(game.Ad().countdown->Text(), "Reward earned!");
  EXPECT_EQ(game.Pref(carpool::PrefKeys::RvWatch), 1);
  EXPECT_TRUE(game.Levels().isInGamePlay) << "the level goes on";
  EXPECT_FALSE(game.Fail().isAdPlaying);
  ASSERT_TRUE(game.player->Press(game.Ad().closeButton));
  game.player->Wait(0.2);
  EXPECT_FALSE(game.Ad().Showing());
  EXPECT_FALSE(game.Ads()._isRvIsShowing);
  EXPECT_EQ(game.Pref(carpool::PrefKeys::RvWatch), 1) << "closing pays nothing more";
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Ads().IsAdsReady(carpool::AdsType::Rewarded); }, 5)) << "the next video loads";
  const auto names = game.EventNames();
  EXPECT_TRUE(Holds(names, "app:rv_watch_1"));
  EXPECT_TRUE(Holds(names, "attribution:rv_watch_1"));
  EXPECT_TRUE(Holds(names, "app:ad_impression"));
  // Holds only proves presence; the count proves that the watch was reported a single time.
  EXPECT_EQ(std::count(names.begin(), names.end(), "app:rv_watch_1"), 1);
}

// Each way a video can end without paying: the offer may ask again, the counter stays.
TEST(Ads, AVideoThatDoesNotPayLeavesTheOfferFreeAndCountsNothing) {
  struct Case {
    AdNetworkMode mode;
    bool skip;  // the player skips the video
    bool toast;
  };
  // The toast is expected only where no video is to be had at all. A video that fails, closes
  // early or is skipped ends without that notice.
  for (const Case c : {Case{AdNetworkMode::None, false, true}, Case{AdNetworkMode::Failing, false, false},
                       Case{AdNetworkMode::NoRewardClose, false, false}, Case{AdNetworkMode::Available, true, false}}) {
    SCOPED_TRACE(std::string(carpool::AdNetworkModeName(c.mode)) + (c.skip ? " skipped" : ""));
    TempDir dir;
    AdsGame game(dir, 12, c.mode);
    const auto* offer = game.LoseToTheOffer();
    ASSERT_NE(offer, nullptr);
    // Read before the press, since asking for a video can change whether one is ready.
    const bool ready = game.Ads().IsAdsReady(carpool::AdsType::Rewarded);
    ASSERT_TRUE(game.player->Press(offer->forVideo));
    if (c.toast) {
      EXPECT_EQ(game.Toast(), "Ad not available");
      EXPECT_FALSE(ready);
    }
    // The second of waiting lets the ad come up, so that its skip button can be pressed.
    if (c.skip) {
      game.player->Wait(1);
      ASSERT_TRUE(game.player->Press(game.Ad().skipButton));
    }
    // Nothing is pressed during these six seconds: in the NoRewardClose case the ad has to go away
    // by itself.
    game.player->Wait(6);
    EXPECT_FALSE(game.Ad().Showing());
    EXPECT_FALSE(game.Fail().isAdPlaying) << "the offer's guard is cleared";
    EXPECT_FALSE(game.Ads()._isRvIsShowing);
    EXPECT_EQ(game.Pref(carpool::PrefKeys::RvWatch), 0);
    EXPECT_NE(game.Fail().OpenOffer(), nullptr) << "the offer stays for another try";
    // With None no load ever succeeds, so waiting for the next video would only run out.
    if (c.mode != AdNetworkMode::None) {
      EXPECT_TRUE(game.player->StepUntil([&] { return game.Ads().IsAdsReady(carpool::AdsType::Rewarded); }, 5))
          << "the next video loads";
      EXPECT_TRUE(game.player->Press(game.Fail().OpenOffer()->forVideo)) << "and the offer asks again";
      if (c.mode == AdNetworkMode::Available) {
        EXPECT_TRUE(game.Fail().isAdPlaying);
      }
    }
    const auto names = game.EventNames();
    // Searches for the bare prefix, so a watch reported to any service and with any number would
    // fail this.
    EXPECT_FALSE(std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.find("rv_watch_") != std::string::npos; }));
  }
}

// The delay doubles with each attempt and stops at 64 s: attempt 1 gives 2, attempt 6 gives 64,
// and attempt 40 still gives 64.
TEST(Ads, LoadFailuresRetryAfterTwoFourEightUpToSixtyFourSeconds) {
  EXPECT_EQ(AdsManager::RetryDelay(1), 2);
  EXPECT_EQ(AdsManager::RetryDelay(6), 64);
  EXPECT_EQ(AdsManager::RetryDelay(40), 64);
  TempDir dir;
  AdsGame game(dir, 12, AdNetworkMode::None);
  // The seven delays add up to 190 s; the last 5 s leave room for the loads themselves, so the
  // eighth failure falls inside the wait.
  game.player->Wait(2 + 4 + 8 + 16 + 32 + 64 + 64 + 5);
  std::vector<std::string> delays;
  for (const auto& line : game.world->GetLog().Lines()) {
    const auto at = line.text.find("ads: RewardedVideo load failed (no fill), retry in ");
    // Cuts after the last "in ", which leaves just the delay, such as "16 s".
    if (at != std::string::npos) delays.push_back(line.text.substr(line.text.rfind("in ") + 3));
  }
  ASSERT_GE(delays.size(), 7u);
  // The eighth failure logs a delay of its own, so the list is cut to the seven that are compared.
  delays.resize(7);
  EXPECT_EQ(delays, (std::vector<std::string>{"2 s", "4 s", "8 s", "16 s", "32 s", "64 s", "64 s"}));
  EXPECT_EQ(game.Ads().retryAttempt_Rewarded, 8) << "seven reloads after the first failure";
}

TEST(Ads, ABannerThatFailsRetriesWithTheBackOffAndAStarterPackKeepsItAway) {
  {
    TempDir dir;
    AdsGame game(dir, 12, AdNetworkMode::None);
    game.Ads().InitializeBannerAds();
    game.player->Wait(10);
    // A load takes half a second to fail and the delay comes on top: 0.5, then 0.5 + 2 + 0.5 = 3,
    // then 3 + 4 + 0.5 = 7.5. The fourth failure would come at 7.5 + 8 + 0.5 = 16 s, after the 10
    // s wait.
    EXPECT_EQ(game.Ads().retryAttempt_Banner, 3) << "failures after 0.5, 3 and 7.5 s, not one a frame";
    EXPECT_TRUE(game.world->GetLog().AnyContains("ads: Banner load failed (no fill), retry in 8 s"));
  }
  {
    TempDir dir;
    AdsGame game(dir, 12, AdNetworkMode::Available);
    // The cast to a reference throws if the service is another network, so the test stops here
    // instead of reading a wrong object.
    auto& network = dynamic_cast<carpool::LocalAdNetwork&>(game.world->Service<carpool::Advertising>());
    game.Ads().InitializeBannerAds();
    game.player->Wait(1);
    EXPECT_TRUE(network.BannerShown()) << game.Ads().bannerName;
    // Hidden first, so that the banner's absence after the later ShowBannerAd means the call was
    // turned down.
    game.Ads().HideBannerAd();
    EXPECT_FALSE(network.BannerShown());
    SaveData::Instance(*game.world).StartPackActive = true;
    game.Ads().ShowBannerAd();
    EXPECT_FALSE(network.BannerShown()) << "the starter pack removes the banner";
  }
}

TEST(Ads, InterstitialsWaitForLevelThreeAndNinetySecondsAndEachOneIsCounted) {
  struct Case {
    int level;
    bool removeAds;
    double waited;
    bool shown;
  };
  // Each of the first three cases breaks one condition: the level, the wait, the no-ads purchase.
  // The last meets all of them and is the only one to show an ad.
  for (const Case c : {Case{2, false, 100, false}, Case{3, false, 60, false}, Case{3, true, 100, false}, Case{3, false, 100, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " waited " + std::to_string(c.waited) + (c.removeAds ? " no-ads" : ""));
    TempDir dir;
    AdsGame game(dir, c.level, AdNetworkMode::Available);
    SaveData::Instance(*game.world).RemoveAds = c.removeAds;
    game.Ads().InitializeInterstitialAds();
    game.player->Wait(c.waited);
    game.Ads().ShowInterstitialAd();
    EXPECT_EQ(game.Ad().Showing(), c.shown);
    if (!c.shown) continue;
    EXPECT_FALSE(game.player->Pressable(game.Ad().skipButton)) << "an interstitial has no skip";
    ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Ad().closeButton); }, 5));
    // The result is not checked here; a press that missed shows up as an ad still showing below.
    game.player->Press(game.Ad().closeButton);
    game.player->Wait(0.2);
    EXPECT_FALSE(game.Ad().Showing());
    EXPECT_TRUE(game.Ads().isFirstInterstitialShown);
    EXPECT_EQ(game.Pref(carpool::PrefKeys::IsWatch), 1);
    // The next one waits ninety seconds again, though it has loaded.
    ASSERT_TRUE(game.player->StepUntil([&] { return game.Ads().IsAdsReady(carpool::AdsType::Interstitial); }, 5));
    game.Ads().ShowInterstitialAd();
    EXPECT_FALSE(game.Ad().Showing());
    const auto names = game.EventNames();
    // The event's number is the count before this ad, so the first one reports 0 while the
    // preference already holds 1. The rewarded event differs: its first number is 1.
    EXPECT_TRUE(Holds(names, "app:interstitial_count_0"));
  }
}

}  // namespace

namespace {

// The menu's play button, once the prompts over it (the rate prompt, an ad) are closed.
bool BackToPlay(AdsGame& game) {
  // Dismissing happens inside the condition, so a prompt that opens while waiting is closed as
  // well. An open ad is closed too, so check for one before calling this.
  return game.player->StepUntil([&] {
    game.player->DismissInterruptions();
    return game.player->Reachable(game.Menu().playButton);
  }, 10);
}

// Won from the menu (a new player's first level starts by itself), up to the menu again.
void WinOneLevel(AdsGame& game) {
  // The ASSERTs leave only this helper, not the test that called it; the failure is recorded and
  // the caller carries on.
  if (!game.Levels().isInGamePlay) {
    ASSERT_TRUE(BackToPlay(game));
    ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  }
  ASSERT_TRUE(game.player->WaitForBoard());
  std::string error;
  ASSERT_TRUE(game.player->PlayLevelToTheEnd(&error)) << error;
  // Waits for the payment as well as the button, so the level's reward is in before the screen is
  // left.
  ASSERT_TRUE(game.player->StepUntil([&] {
    return game.Complete().RewardPaid() && game.player->Reachable(game.Complete().continueButton);
  }, 30));
  ASSERT_TRUE(game.player->Press(game.Complete().continueButton));
  // Time for the menu to return and for an interstitial that is due to come up; callers look for
  // the ad right after this.
  game.player->Wait(1.5);
}

// Back in the menu after a level is a break: an interstitial shows there when its level, the
// player's no-ads and its pace allow, and each one shown is counted and reported.
TEST(AdsFlow, TheMenuAfterALevelShowsAnInterstitialWhenOneIsDue) {
  struct Case {
    const char* name;
    int level;
    bool removeAds;
    double waited;  // in the menu before the level
    bool shown;
  };
  // The level that counts is the one reached by winning: a save at 1 moves to 2 and gets no ad, a
  // save at 2 moves to 3 and gets one. The 95 s waits are just past the ninety-second pace.
  for (const Case c : {Case{"due", 5, false, 95, true}, Case{"no-ads", 5, true, 95, false}, Case{"too soon", 5, false, 0, false},
                       Case{"level 1 won, on level 2", 1, false, 95, false}, Case{"level 2 won, on level 3", 2, false, 95, true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    AdsGame game(dir, c.level, AdNetworkMode::Available);
    SaveData::Instance(*game.world).RemoveAds = c.removeAds;
    game.player->Wait(c.waited);
    EXPECT_FALSE(game.Ad().Showing()) << "the run's start is no break";
    WinOneLevel(game);
    // Must come before BackToPlay, which would close the ad.
    EXPECT_EQ(game.Ad().Showing(), c.shown);
    if (!c.shown) continue;
    EXPECT_FALSE(game.player->Reachable(game.Menu().playButton)) << "the ad covers the menu";
    ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Ad().closeButton); }, 5));
    ASSERT_TRUE(game.player->Press(game.Ad().closeButton));
    EXPECT_TRUE(BackToPlay(game));
    EXPECT_EQ(game.Pref(carpool::PrefKeys::IsWatch), 1);
    // The next level at once: its break comes too soon for another.
    WinOneLevel(game);
    EXPECT_FALSE(game.Ad().Showing());
    const auto names = game.EventNames();
    // Two levels were won but one ad was shown, so exactly one report is expected.
    EXPECT_EQ(std::count(names.begin(), names.end(), "app:interstitial_count_0"), 1);
    EXPECT_TRUE(Holds(names, "attribution:interstitial_count_0"));
  }
}

// Leaving a lost level, by a new try or for the menu, is a break: an interstitial when one is
// due, and the starter pack's offer when its timer has run out.
TEST(AdsFlow, LeavingALostLevelIsABreakWithTheStarterPacksOffer) {
  for (const bool tryAgain : {true, false}) {
    SCOPED_TRACE(tryAgain ? "a new try" : "to the menu");
    TempDir dir;
    AdsGame game(dir, 12, AdNetworkMode::Available);
    // Puts the run past the ninety-second pace, so an interstitial is due by the time the level is
    // left.
    game.player->Wait(95);
    ASSERT_NE(game.LoseToTheOffer(), nullptr);
    // The way out has three steps: decline the offer, give up, then choose a new try or the menu.
    // Each button is waited for, as it becomes reachable only after the previous press.
    ASSERT_TRUE(game.player->Press(game.Fail().OpenOffer()->decline));
    ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Fail().giveUpButton); }, 5));
    ASSERT_TRUE(game.player->Press(game.Fail().giveUpButton));
    engine::Button* leave = tryAgain ? game.Fail().tryAgainButton : game.Fail().menuButton;
    ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(leave); }, 5));
    // Giving up is not yet the break; only the press that leaves the level may bring the ad.
    EXPECT_FALSE(game.Ad().Showing());
    game.world->Clock().Advance(engine::TimeSpan::FromSeconds(2));  // past the run's first second
    ASSERT_TRUE(game.player->Press(leave));
    // Checked with no wait in between, so the ad has to open within the press itself.
    EXPECT_TRUE(game.Ad().Showing());
    game.player->Wait(0.5);
    // Nothing closes the ad here, so the offer becomes the current panel without waiting for a
    // press on it.
    EXPECT_EQ(game.Ui().GetCurrentPanel(), &carpool::Screen<carpool::StarterPackPopup>(*game.world));
    if (tryAgain) {
      EXPECT_TRUE(game.player->WaitForBoard()) << "the level is built behind them";
    }
  }
}

// The banner runs along the bottom of the menu, clear of its buttons, on a short and a tall
// screen; a level keeps the bottom for its booster bar, so the banner goes while one is played.
TEST(AdsFlow, TheBannerRunsUnderTheMenusButtonsAndGoesForALevel) {
  for (const engine::Vec2 size : {engine::Vec2{540, 960}, engine::Vec2{1080, 2340}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
    TempDir dir;
    // Uses ShellWorld directly because AdsGame fixes the screen at 540 by 960.
    testing_support::ShellWorld game(dir, AtLevel(12), size);
    carpool::AdBreaks& breaks = game.world->Require<carpool::AdBreaks>();
    ASSERT_TRUE(game.player->StepUntil([&] { return breaks.BannerVisible() && game.player->Reachable(game.Menu().playButton); }, 5));
    engine::Canvas& canvas = *game.world->Require<carpool::LevelHud>().canvas;
    // Lays the canvas out now, so the rectangles read below belong to this screen size.
    canvas.Layout();
    auto rect = [](const engine::Node* node) { return node->GetComponent<engine::UiRect>()->ScreenRect(); };
    const engine::Rect banner = rect(breaks.banner);
    const engine::Vec2 screen = canvas.Screen();
    EXPECT_NEAR(banner.x + banner.w, screen.x, 1) << "across the width";
    EXPECT_NEAR(banner.x, 0, 1);
    // Screen y grows downwards: the bottom edge is at y + h, and a button is clear of the banner
    // when its own y + h does not pass the banner's y.
    EXPECT_NEAR(banner.y + banner.h, screen.y, 1) << "on the bottom edge";
    // Rules out a banner with no height, which would pass the edge checks while showing nothing.
    EXPECT_GT(banner.h, 20);
    for (engine::Button* button : {game.Menu().playButton, game.Bar().coinsButton, game.Bar().settingsButton}) {
      const engine::Rect r = rect(&button->GetNode());
      EXPECT_LE(r.y + r.h, banner.y) << button->GetNode().Name() << " stays above the banner";
    }
    ASSERT_TRUE(game.player->Press(game.Menu().playButton));
    ASSERT_TRUE(game.player->WaitForBoard());
    EXPECT_FALSE(breaks.BannerVisible()) << "not over a level";
  }
}

}  // namespace
