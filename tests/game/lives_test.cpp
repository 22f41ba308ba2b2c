// Lives: the refill price, the countdown to the next life, infinite lives.
#include <gtest/gtest.h>

#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "economy/timers/time_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "persistence/save_record/save_data.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"

using namespace carpool;
using engine::DateTime;
using engine::TimeSpan;
using testing_support::MakeWorld;
using testing_support::TempDir;

namespace {

// One running game with shortcuts into it. The raw pointers belong to the game and stay valid only
// as long as it does. Members are destroyed in reverse order, so dir has to stay declared ahead of
// game: the folder then outlives the world that was given it.
struct Lives {
  TempDir dir;
  std::unique_ptr<testing_support::ShellWorld> game;
  engine::World* world = nullptr;
  LivesManager* lives = nullptr;
  CurrencyManager* coins = nullptr;
  TimeManager* timers = nullptr;
  engine::Label* countdown = nullptr;
  engine::Label* infinity = nullptr;
  engine::Button* open = nullptr;
  std::vector<engine::Image*> hearts;
  engine::Node* popup = nullptr;
  engine::Node* notEnough = nullptr;

  // The whole game on its menu (level 2, so nothing starts by itself).
  Lives(int storedLives, double storedCoins) {
    game = std::make_unique<testing_support::ShellWorld>(dir, [&](SaveData& save) {
      save.CurrentLives = storedLives;
      save.Coins = Money(storedCoins);
      save.CurrentMajorLevel = 2;
    });
    world = game->world.get();
    // A fixed start time makes due times computed from UtcNow() the same on every run.
    world->Clock().Set(DateTime::FromCivil(2026, 1, 5, 10, 0, 0));
    lives = &game->Lives();
    lives->currentLives = lives->maxLives;  // the configured start; the stored count is read when the timer starts
    coins = &game->Currency();
    timers = &world->Require<TimeManager>();
    MoreLives& screen = game->MoreLivesPopup();
    countdown = screen.countDownTxt;
    infinity = screen.countDownInfinityTxt;
    open = game->Bar().livesOpenButton;
    hearts = screen.heartFills;
    popup = screen.popupView;
    notEnough = screen.notEnoughCoinsTxt;
  }
  void Refill() { game->MoreLivesPopup().RefillLivesWithCoins(); }
};

}  // namespace

TEST(Lives, AFullStockReadsFullAndCostsNothing) {
  Lives l(5, 100);
  l.lives->StartLifeRecoveryTimer();
  EXPECT_EQ(l.countdown->Text(), "Full");
  EXPECT_FALSE(l.open->interactable);
  EXPECT_EQ(l.lives->CalculateCoinsRequired(), 0);
  EXPECT_FALSE(l.lives->IsTicking());
}

TEST(Lives, RefillingThreeOfFiveCostsThreeHundredSixtyAndFractionsDoNotCount) {
  Lives poor(3, 359.9);
  // Two of five lives are missing, so 360 comes to 180 a life. No timer has been started here and
  // currentLives was set to maxLives, so the price has to come from the stored count of 3.
  EXPECT_EQ(poor.lives->CalculateCoinsRequired(), 360);
  // Kept for comparing identity after the refill; the pointer is not dereferenced.
  const BasePanel* before = poor.game->Ui().GetCurrentPanel();
  poor.Refill();
  EXPECT_TRUE(poor.notEnough->ActiveSelf()) << "359.9 coins count as 359";
  EXPECT_EQ(poor.game->Ui().GetCurrentPanel(), before) << "the label is all: no shop opens";
  EXPECT_EQ(SaveData::Instance(*poor.world).CurrentLives, 3);
  EXPECT_DOUBLE_EQ(poor.coins->totalCoins.value, 359.9);
  // At a sixtieth of a second per frame, 100 frames last about 1.67 s, just past the label's time.
  poor.world->StepFrames(100);
  EXPECT_FALSE(poor.notEnough->ActiveSelf()) << "the label goes after 1.5 s";

  Lives rich(3, 360);
  rich.Refill();
  EXPECT_EQ(SaveData::Instance(*rich.world).CurrentLives, 5);
  EXPECT_DOUBLE_EQ(rich.coins->totalCoins.value, 0) << "exactly the price leaves 0";
}

TEST(Lives, TheCountdownAndTheRecoveringHeartBeforeALifeReturns) {
  const struct {
    double secondsLeft;
    const char* shown;
    float fill;
  } cases[] = {{60, "01:00", 0.9f}, {1, "00:01", 1 - 1 / 1500.0f}, {1500, "25:00", 0}};
  for (const auto& c : cases) {
    // A new game for each row, so no running timer or heart fill carries over.
    Lives l(3, 0);
    // The due time goes in before the timer starts. No frame is stepped before the checks, so
    // StartLifeRecoveryTimer itself must fill in the text and the hearts.
    l.lives->nextLifeRecoveryTime = l.world->Clock().UtcNow() + TimeSpan::FromSeconds(c.secondsLeft);
    l.lives->StartLifeRecoveryTimer();
    EXPECT_EQ(l.countdown->Text(), c.shown);
    // With three lives, hearts 0 to 2 are full, index 3 is the one recovering and index 4 stays
    // empty.
    EXPECT_NEAR(l.hearts[3]->fillAmount, c.fill, 1e-4f) << c.shown;
    EXPECT_EQ(l.hearts[2]->fillAmount, 1);
    EXPECT_EQ(l.hearts[4]->fillAmount, 0);
  }
  Lives l(3, 0);
  l.lives->nextLifeRecoveryTime = l.world->Clock().UtcNow() + TimeSpan::FromSeconds(2);
  l.lives->StartLifeRecoveryTimer();
  // Moves the clock one second past the due time. The frame stepped next gives the manager its
  // chance to notice, and one life is added: 3 becomes 4, in memory and in the save.
  l.world->Clock().Advance(TimeSpan::FromSeconds(3));
  l.world->Step(1.0f / 60);
  EXPECT_EQ(l.lives->currentLives, 4) << "a life comes back when its time is up";
  EXPECT_EQ(SaveData::Instance(*l.world).CurrentLives, 4);
}

TEST(Lives, InfiniteLivesShowTheirTimeAndNoLifeStillMeansNoPlay) {
  Lives l(0, 0);
  // 65 minutes is 1:05:00, which reads "05:00" once the hour is dropped. The timer and the
  // infinity flag are set separately, and the period needs both.
  l.timers->AddTimerInSeconds(LivesManager::InfinityTimerKey, 65 * 60);
  LivesManager::SetInfinityLives(*l.world, true);
  l.lives->UpdateInfinityLives();
  l.world->Step(1.0f / 60);
  EXPECT_EQ(l.infinity->Text(), "05:00") << "hours are not shown";
  EXPECT_TRUE(l.infinity->GetNode().ActiveSelf());
  // The stored count is 0, and the infinity flag does not stand in for a life in this check.
  EXPECT_FALSE(l.lives->CheckCurrentLives());
  EXPECT_TRUE(l.popup->ActiveSelf()) << "the more-lives popup opens";
  // One minute beyond the 65; the next frame clears the flag and hides the label.
  l.world->Clock().Advance(TimeSpan::FromMinutes(66));
  l.world->Step(1.0f / 60);
  EXPECT_FALSE(LivesManager::InfinityLives(*l.world)) << "the period ends with its timer";
  EXPECT_FALSE(l.infinity->GetNode().ActiveSelf());
}
