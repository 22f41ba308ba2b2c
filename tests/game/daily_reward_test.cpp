// The daily reward: its lock, the first-time guide, the egg game and the cool-down on the
// game's clock.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/core/random.h"
#include "engine/storage/storage.h"
#include "frame/managers/actions.h"
#include "meta/daily_reward/daily_reward.h"
#include "support/shell_fixture.h"

using namespace carpool;
using engine::DateTime;
using engine::TimeSpan;
using testing_support::ReadAll;
using testing_support::ShellWorld;
using testing_support::TempDir;

namespace {

const DateTime kChristmasEve = DateTime::FromCivil(2026, 12, 24, 9, 30, 0);

// The eggs hiding `kind`, in egg order.
std::vector<int> EggsOf(const MiniGameEggs& game, RewardType kind) {
  // Walking the eggs by index keeps the result ascending, which the comparison with WinningEggs
  // relies on.
  std::vector<int> eggs;
  for (int e = 0; e < game.EggCount(); ++e)
    if (game.Hidden(e) == kind) eggs.push_back(e);
  return eggs;
}

struct RewardGame : ShellWorld {
  // On a folder used before, the level and guide fields are set again while the stored timers
  // stay, which is how a later session sees the cool-down. The closing wait lets start-up run
  // under the new clock, so the entry state can be read straight away.
  RewardGame(const TempDir& dir, int level, bool guideDone, DateTime now = kChristmasEve)
      : ShellWorld(dir, [&](SaveData& save) {
          save.CurrentMajorLevel = level;
          save.LastCompletedLevel = level;
          save.IsDailyGuideIsDone = guideDone;
        }) {
    world->Clock().SetLocalOffset({});
    world->Clock().Set(now);
    player->Wait(1);
  }
  DailyReward& Reward() const { return world->Require<DailyReward>(); }
  SaveData& Save() const { return SaveData::Instance(*world); }
  // Raises the menu's event directly, with no screen involved, to make the reward work out its
  // entry state again.
  void MenuOpens() { world->Service<Actions>().OpenMainMenu.Raise(true); }
};

}  // namespace

TEST(EggGame, TheLayoutFollowsTheSeedAndHidesThreeOfEachKind) {
  // Each game has a generator of its own, so equal seeds start from the same state and a layout
  // cannot depend on the draws of the game before it.
  engine::Random a(7), b(7), c(8);
  const MiniGameEggs first(a), again(b), other(c);
  std::cout << "eggs under seed 7: " << first.LayoutText() << "\n";
  EXPECT_EQ(first.LayoutText(), again.LayoutText());
  EXPECT_NE(first.LayoutText(), other.LayoutText());
  for (int kind = 0; kind < kRewardTypeCount; ++kind)
    EXPECT_EQ(EggsOf(first, static_cast<RewardType>(kind)).size(), 3u) << kind;
  EXPECT_TRUE(first.Shortages().empty());

  engine::Random d(7);
  const MiniGameEggs short_(d, 10);  // two eggs too few: the last kind gets one
  EXPECT_EQ(EggsOf(short_, RewardType::Shuffle).size(), 1u);
  // Three kinds take nine of the ten eggs and Shuffle gets the tenth. Its two missing eggs make
  // one entry, as shortages are listed per kind and not per egg.
  ASSERT_EQ(short_.Shortages().size(), 1u);
  EXPECT_EQ(short_.Shortages()[0], "No available eggs to spawn reward: Shuffle");
}

TEST(EggGame, ThreeOfAKindWinsAndNothingCountsTwice) {
  engine::Random random(3);
  MiniGameEggs game(random);
  const auto coins = EggsOf(game, RewardType::Coins);
  const auto undo = EggsOf(game, RewardType::Undo);
  EXPECT_TRUE(game.EggIsPressed(coins[0]));
  EXPECT_FALSE(game.EggIsPressed(coins[0])) << "a hatched egg takes no second tap";
  EXPECT_TRUE(game.EggIsPressed(coins[1]));
  EXPECT_TRUE(game.EggIsPressed(undo[0]));
  EXPECT_TRUE(game.EggIsPressed(undo[1]));
  EXPECT_FALSE(game.IsComplete()) << "two and two are not three of a kind";
  // The eggs are numbered 0 to 11, so -1 and 12 are the nearest indexes outside and must be
  // refused without harm.
  EXPECT_FALSE(game.EggIsPressed(-1));
  EXPECT_FALSE(game.EggIsPressed(12));
  EXPECT_TRUE(game.EggIsPressed(coins[2]));
  ASSERT_TRUE(game.IsComplete());
  EXPECT_EQ(game.Won(), RewardType::Coins);
  EXPECT_EQ(game.WinningEggs(), coins);
  EXPECT_FALSE(game.EggIsPressed(undo[2])) << "the game is over";
  // Three coins and two undos were accepted; the repeated tap, the two bad indexes and the tap
  // after the win leave no trace.
  EXPECT_EQ(game.ShownInOrder().size(), 5u);
}

TEST(DailyReward, LockedBelowItsLevelThenClaimableThenCoolingDown) {
  {
    TempDir dir;
    RewardGame game(dir, 6, false);
    game.MenuOpens();
    EXPECT_EQ(game.Reward().EntryState(), DailyReward::Entry::Locked);
  }
  TempDir dir;
  {
    // This and the two sessions after it share one folder, and the scopes end each world before
    // the next opens the same save.
    RewardGame game(dir, 9, true);
    game.MenuOpens();
    ASSERT_EQ(game.Reward().EntryState(), DailyReward::Entry::Claimable);
    game.Reward().OpenDailyRewardPanel();
    ASSERT_NE(game.Reward().Game(), nullptr) << "no rules after the first time";
    EXPECT_FALSE(game.Reward().RulesShown());
    const int before = game.Save().BoostersAmount[2];
    // Claims by the reward's name without playing the eggs, since only the payout and the timer
    // matter here.
    game.Reward().DailyRewardIsClaimed("Shuffle");
    EXPECT_EQ(game.Save().BoostersAmount[2], before + 1) << "one passenger sort";
    // The claim is followed by a menu opening so that the entry is judged afresh against the new
    // timer.
    game.MenuOpens();
    EXPECT_EQ(game.Reward().EntryState(), DailyReward::Entry::Hidden) << "cooling down";
    const auto record = nlohmann::json::parse(ReadAll(dir / kSaveFileName));
    EXPECT_NE(record["timers"].get<std::string>().find("DailyRewardTimer|2026-12-25 09:30:00"), std::string::npos)
        << record["timers"];
    game.world->Quit();
  }
  {
    // 23 hours on it is 08:30 on the 25th, one hour short of the stored time.
    RewardGame game(dir, 9, true, kChristmasEve + TimeSpan::FromHours(23));
    game.MenuOpens();
    EXPECT_EQ(game.Reward().EntryState(), DailyReward::Entry::Hidden) << "an hour to go";
    game.world->Quit();
  }
  // 24 hours brings the clock to 09:30:00 on the 25th, the stored time itself, and the entry must
  // be open again.
  RewardGame game(dir, 9, true, kChristmasEve + TimeSpan::FromHours(24));
  game.MenuOpens();
  EXPECT_EQ(game.Reward().EntryState(), DailyReward::Entry::Claimable);
  const Money before = game.Currency().Balance();
  game.Reward().OpenDailyRewardPanel();
  game.Reward().DailyRewardIsClaimed("Coins");
  // The difference is compared, so the test does not depend on the balance a save starts with.
  EXPECT_DOUBLE_EQ((game.Currency().Balance() - before).value, 50);
}

TEST(DailyReward, TheFirstRewardShowsTheGuideThenTheRulesThenTheGame) {
  TempDir dir;
  RewardGame game(dir, 7, false);
  // No menu event is raised here: the wait in the constructor is enough for the guide to appear.
  EXPECT_EQ(game.Reward().EntryState(), DailyReward::Entry::Guide) << "at start-up the guide shows at once";
  EXPECT_TRUE(game.Save().IsDailyGuideIsDone);
  game.Reward().OpenDailyRewardPanel();
  // The saved flag is already true at this point, yet the rules still come up, so the first
  // opening cannot be judged by that flag alone.
  EXPECT_TRUE(game.Reward().RulesShown());
  // The eggs do not exist while the rules are showing; dismissing the rules creates the game.
  EXPECT_EQ(game.Reward().Game(), nullptr);
  game.Reward().InfoTapToContinue();
  EXPECT_FALSE(game.Reward().RulesShown());
  EXPECT_NE(game.Reward().Game(), nullptr);
}
