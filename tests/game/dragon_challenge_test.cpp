// The Dragon Challenge: the day's window and colour, counting a level's dragons, the
// ladder of stages and their rewards, on the game's own clock.
#include <gtest/gtest.h>

#include "boosters/boosters_system.h"
#include "economy/timers/time_manager.h"
#include "engine/storage/storage.h"
#include "frame/managers/actions.h"
#include "meta/dragon_challenge/dragon_challenge.h"
#include "persistence/save_record/preference_keys.h"
#include "support/shell_fixture.h"

using namespace carpool;
using engine::DateTime;
using engine::TimeSpan;
using testing_support::ReadAll;
using testing_support::ShellWorld;
using testing_support::TempDir;

namespace {

// 09:30 on 24 December 2026 leaves room on both sides of midnight: three hours later is still the
// same day, and one day later is the next one.
const DateTime kChristmasEve = DateTime::FromCivil(2026, 12, 24, 9, 30, 0);

// EXPECT is used because ASSERT only works in functions that return void. A parse failure is
// therefore reported here and an empty database is returned, so a caller must check the number of
// events before it reads the first.
DragonEventDatabase Shipped() {
  const auto text = ReadAll(testing_support::ShippedAssets() / "data/DragonEventDatabase.json");
  auto database = DragonEventDatabase::Parse(text);
  EXPECT_TRUE(database.has_value());
  return database.value_or(DragonEventDatabase{});
}

// A small ladder: 5 dragons for 40 coins, 3 for a shuffle, 2 for 30 minutes of infinite lives.
DragonEventDatabase Ladder(int startHour = 0, int seconds = 86399) {
  DragonEventInfo info;
  info.dragonColor = {Colors::Red, Colors::Green, Colors::Blue};
  info.startTimeHour = startHour;
  // The default of 86399 is 24 * 3600 - 1, so a window that starts at hour 0 ends at 23:59:59 of
  // the same day.
  info.durationSeconds = seconds;
  info.dragonStageRequirements = {{5, {DGRewardType::Coins, 40, "Coins"}},
                                  {3, {DGRewardType::Undo, 1, "Undo"}},
                                  {2, {DGRewardType::InfiniteLives, 1800, "InfiniteLives"}}};
  // Sprites follow the order of the colours, one for each. Having three colours is what makes the
  // day index come round again after three days.
  info.dragonSprites = {"RedDragon", "GreenDragon", "BlueDragon"};
  return {{info}};
}

// The whole game at a fixed moment, for a player on `level`.
struct ChallengeGame : ShellWorld {
  ChallengeGame(const TempDir& dir, int level, DateTime now = kChristmasEve, const std::function<void(SaveData&)>& more = {})
      : ShellWorld(dir, [&](SaveData& save) {
          save.CurrentMajorLevel = level;
          save.LastCompletedLevel = level;
          // Runs after the level fields are written, so a test can override them as well as add
          // its own.
          if (more) more(save);
        }) {
    // With a zero offset the local day doesn't depend on the time zone of the machine that runs
    // the tests. The short wait then lets the game run at the new moment before a test reads from
    // it.
    world->Clock().SetLocalOffset({});
    world->Clock().Set(now);
    player->Wait(0.5);
  }
  DragonChallengeUI& Challenge() const { return world->Require<DragonChallengeUI>(); }
  engine::Preferences& Prefs() const { return world->Service<engine::Storage>().Prefs(); }
  SaveData& Save() const { return SaveData::Instance(*world); }
  // Dragons of the day's colour collected in a level, then banked as a won level does.
  void Collect(int dragons) {
    auto& actions = world->Service<Actions>();
    // The colour is asked for on each call, so the helper also works after the day has changed.
    const int identity = IdentityOf(Challenge().TodaysColor());
    // Each raise stands for one full vehicle leaving. The dragons gather in the level's own count
    // first, and only the settling call below moves them on to the stages.
    for (int i = 0; i < dragons; ++i) actions.OnVehicleLeftFull.Raise(identity);
    Challenge().SettleCollectedDragons();
    player->Wait(6);
  }
};

}  // namespace

TEST(DragonEvents, TheShippedEventAndDamagedOnes) {
  const DragonEventDatabase shipped = Shipped();
  // Stops the test before the first event is read, which would be out of range if parsing had
  // failed.
  ASSERT_EQ(shipped.dragonEvents.size(), 1u);
  const DragonEventInfo& info = shipped.dragonEvents[0];
  EXPECT_EQ(info.unlockLevelNumber, 15);
  EXPECT_GE(info.dragonStageRequirements.size(), 5u);
  EXPECT_LE(info.dragonStageRequirements.size(), 8u);
  EXPECT_EQ(info.dragonSprites.size(), info.dragonColor.size());
  // Starts at 1 because each stage is compared with the one before it. Equal counts fail too: the
  // ladder has to rise strictly.
  for (size_t i = 1; i < info.dragonStageRequirements.size(); ++i)
    EXPECT_GT(info.dragonStageRequirements[i].dragonCount, info.dragonStageRequirements[i - 1].dragonCount) << "stage " << i;
  EXPECT_TRUE(shipped.GetCurrentEvent(kChristmasEve).has_value()) << "the window lasts all day";

  // In turn: no event list, an empty list, an event without colours, one without stages, an
  // unknown colour name, and a reward type number that isn't accepted. One bad part is enough to
  // reject the whole text.
  for (const char* text : {"{}", R"({"dragonEvents": []})",
                           R"({"dragonEvents": [{"dragonColor": [], "dragonStageRequirements": [{"dragonCount": 3, "stageRewards": {"rewardType": 0}}]}]})",
                           R"({"dragonEvents": [{"dragonColor": ["Red"], "dragonStageRequirements": []}]})",
                           R"({"dragonEvents": [{"dragonColor": ["Pink"], "dragonStageRequirements": [{"dragonCount": 3, "stageRewards": {"rewardType": 0}}]}]})",
                           R"({"dragonEvents": [{"dragonColor": ["Red"], "dragonStageRequirements": [{"dragonCount": 3, "stageRewards": {"rewardType": 9}}]}]})"}) {
    // Declared inside the loop so that a message left by an earlier text can't satisfy the check
    // for this one.
    std::string error;
    EXPECT_FALSE(DragonEventDatabase::Parse(text, &error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(DragonEvents, CountdownAndRewardTexts) {
  const struct {
    TimeSpan left;
    const char* shown;
  } countdowns[] = {
      {TimeSpan::FromDays(2) + TimeSpan::FromHours(5), "2 days"},
      {TimeSpan::FromHours(5) + TimeSpan::FromMinutes(7) + TimeSpan::FromSeconds(30), "5h 7m"},
      {TimeSpan::FromSeconds(59), "0m 59s"},
      {TimeSpan::FromMinutes(60), "1h 0m"},
      {TimeSpan::FromSeconds(0), "0m 0s"},
      {-TimeSpan::FromSeconds(65), "0m 0s"},  // past the end: never negative parts
  };
  // At most two units are shown and the rest is dropped: 5h 7m 30s gives "5h 7m". From two days on
  // the hours go too, and below one hour the text changes to minutes and seconds. Exactly 60
  // minutes already counts as an hour.
  for (const auto& c : countdowns) EXPECT_EQ(FormatTimeRemaining(c.left), c.shown) << c.left.TotalSeconds();

  // Timed rewards hold seconds but are shown in minutes: 1800 / 60 is 30, and 90 / 60 keeps its
  // fraction as 1.5. Coins are shown as they are.
  EXPECT_EQ(DragonEventInfo::RewardAmountText({DGRewardType::InfiniteLives, 1800, ""}), "30m");
  EXPECT_EQ(DragonEventInfo::RewardAmountText({DGRewardType::DoubleDragons, 90, ""}), "1.5m");
  EXPECT_EQ(DragonEventInfo::RewardAmountText({DGRewardType::Coins, 50, ""}), "50");
}

TEST(DragonEvents, TheWindowOfTodayAndTheDayItOpenedOn) {
  DragonEventInfo overnight = Ladder(20, 8 * 3600).dragonEvents[0];
  const DateTime evening = DateTime::FromCivil(2026, 12, 24, 21, 0, 0);
  // The window opens at 20:00 and lasts 8 * 3600 seconds, so at 21:00 its end is 04:00 on the next
  // date.
  EXPECT_EQ(overnight.WindowEnd(evening), DateTime::FromCivil(2026, 12, 25, 4, 0, 0));
  // Goes back from the end to the date of opening: 04:00 on the 25th belongs to the 24th. Taking
  // the date of the end itself would give the wrong day for a window that crosses midnight.
  EXPECT_EQ(overnight.WindowDayOfEnd(overnight.WindowEnd(evening)), DateTime::FromCivil(2026, 12, 24));
  const DragonEventDatabase database = Ladder(20, 8 * 3600);
  EXPECT_TRUE(database.GetCurrentEvent(evening).has_value());
  EXPECT_TRUE(database.GetCurrentEvent(DateTime::FromCivil(2026, 12, 24, 20, 0, 0)).has_value()) << "the start is inside";
  EXPECT_FALSE(database.GetCurrentEvent(DateTime::FromCivil(2026, 12, 24, 19, 59, 59)).has_value());
}

TEST(DragonChallenge, LockedBelowItsLevelAndRunningFromIt) {
  // The two levels lie on either side of the shipped unlock level, 15. Each round has its own
  // directory, so the second player doesn't start from the first one's save.
  for (const int level : {14, 15}) {
    TempDir dir;
    ChallengeGame game(dir, level);
    EXPECT_EQ(game.Challenge().IsLocked(), level < 15) << level;
    EXPECT_EQ(game.Challenge().isEventStarted(), level >= 15) << level;
    game.Collect(4);  // the first stage needs 3: paid, and 1 goes on to the second
    EXPECT_EQ(game.Save().DG_StageIndex, level >= 15 ? 1 : 0) << "a level-14 player banks nothing";
    EXPECT_EQ(game.Challenge().dCount(), level >= 15 ? 1 : 0);
  }
}

TEST(DragonChallenge, OnlyTheDaysColourCountsAndAFailedLevelForfeitsItsDragons) {
  TempDir dir;
  ChallengeGame game(dir, 15);
  auto& actions = game.world->Service<Actions>();
  const int today = IdentityOf(game.Challenge().TodaysColor());
  actions.OnVehicleLeftFull.Raise(today);
  // The modulo keeps the identity inside the palette when today's colour is the last one, and the
  // result still differs from today's.
  actions.OnVehicleLeftFull.Raise((today + 1) % kColorCount);
  // A merge for a dragon index other than the day's must not count either, so only the first of
  // these three events is left in the total.
  actions.MergeDragons.Raise(game.Challenge().DragonIndex() + 1);
  EXPECT_EQ(game.Challenge().dragonCountTemp, 1);
  actions.OnLevelLoad.Raise();
  EXPECT_EQ(game.Challenge().dragonCountTemp, 0) << "a new level starts with none";
  // Both ways to the failed view, giving up at the warning or closing the life warning, lose them.
  for (const bool lifeWarning : {true, false}) {
    actions.OnVehicleLeftFull.Raise(today);
    // Without a dragon to lose, the zero expected below would prove nothing.
    ASSERT_EQ(game.Challenge().dragonCountTemp, 1);
    if (lifeWarning)
      game.Fail().CloseLifeWarningView();
    else
      game.Fail().CloseContinueWithLoosDragons();
    EXPECT_EQ(game.Challenge().dragonCountTemp, 0) << lifeWarning;
  }
}

TEST(DragonChallenge, AFullStagePaysOnceAndTheRestGoesToTheNext) {
  TempDir dir;
  {
    ChallengeGame game(dir, 15);
    // Later checks use the difference from this balance, so the coins a new player starts with
    // don't matter.
    const Money before = game.Currency().Balance();
    game.Collect(2);
    EXPECT_EQ(game.Challenge().dCount(), 2);
    EXPECT_EQ(game.Save().DG_StageIndex, 0);
    game.Collect(4);  // 6 of the first stage's 3: it pays 50 coins, 3 go on to the next
    EXPECT_EQ(game.Save().DG_StageIndex, 1);
    EXPECT_EQ(game.Challenge().dCount(), 3);
    // The two counts differ: dCount() shows the 3 dragons carried into the current stage, while
    // DragonCount() is back at 0 once they have been handed over.
    EXPECT_EQ(game.Challenge().DragonCount(), 0);
    EXPECT_DOUBLE_EQ((game.Currency().Balance() - before).value, 50);
    game.Collect(1);
    EXPECT_DOUBLE_EQ((game.Currency().Balance() - before).value, 50) << "paid once";
    game.world->Quit();
  }
  // Reads the file itself after the world has quit, which shows that the stage reached the disk
  // and not just the object in memory.
  const auto record = nlohmann::json::parse(ReadAll(dir / kSaveFileName));
  EXPECT_EQ(record["DG_StageIndex"], 1);
}

TEST(DragonChallenge, TheStageRewardsReachTheirOwners) {
  TempDir dir;
  ChallengeGame game(dir, 15);
  auto& challenge = game.Challenge();
  // The Undo reward is kept in slot 0 of the booster amounts. The starting number is noted first,
  // so the check is on what was added.
  const int shuffles = game.Save().BoostersAmount[0];
  challenge.ClaimReward(DGRewardType::Undo, 2);
  EXPECT_EQ(game.Save().BoostersAmount[0], shuffles + 2);
  challenge.ClaimReward(DGRewardType::InfiniteLives, 1800);
  EXPECT_TRUE(LivesManager::InfinityLives(*game.world));
  // One second of tolerance covers the time that may pass between the claim and the reading.
  EXPECT_NEAR(game.world->Require<TimeManager>().GetTimer(LivesManager::InfinityTimerKey).TotalSeconds(), 1800, 1);
  challenge.ClaimReward(DGRewardType::DoubleDragons, 60);
  EXPECT_TRUE(DragonChallengeUI::IsDoubleDragon(*game.world));
  game.world->Service<Actions>().OnVehicleLeftFull.Raise(IdentityOf(challenge.TodaysColor()));
  EXPECT_EQ(challenge.dragonCountTemp, 2) << "double dragons count two";
  // Moves the clock one second past the 60 second period without running a frame, so the game
  // hasn't noticed the end yet.
  game.world->Clock().Advance(TimeSpan::FromSeconds(61));
  // Must be read before the wait below, because that is when the extra dragon arrives. The two
  // dragons counted above are still in the level's count and not in this one.
  const int bank = challenge.DragonCount();
  game.player->Wait(0.1);
  EXPECT_FALSE(DragonChallengeUI::IsDoubleDragon(*game.world));
  EXPECT_EQ(challenge.DragonCount(), bank + 1) << "the period's end adds one dragon";
}

TEST(DragonChallenge, TheLastStageEndsTheDayAndEmptiesTheBank) {
  TempDir dir;
  ChallengeGame game(dir, 15, kChristmasEve, [](SaveData& save) {
    // The index counts from 0, so 6 is the seventh stage.
    save.DG_StageIndex = 6;  // the shipped ladder's last stage
  });
  game.Collect(60);
  EXPECT_TRUE(game.Challenge().isStageCompleted());
  EXPECT_FALSE(game.Challenge().isEventStarted());
  EXPECT_EQ(game.Challenge().DragonCount(), 0);
  // The day is already finished, so these dragons of the right colour must leave the progress at
  // 0.
  game.Collect(3);
  EXPECT_EQ(game.Challenge().dCount(), 0) << "nothing more is counted today";
}

TEST(DragonChallenge, ANewDayAdvancesTheColourAndStartsTheStagesEmpty) {
  TempDir dir;
  {
    ChallengeGame game(dir, 15);
    // The first stage takes 3 of the 5 dragons, which leaves 2 as progress that the later worlds
    // can either keep or drop.
    game.Collect(5);  // stage 1 paid, 2 of stage 2
    ASSERT_EQ(game.Save().DG_StageIndex, 1);
    ASSERT_EQ(game.Challenge().dCount(), 2);
    game.world->Quit();
  }
  {
    // Uses the same directory, so the stage and progress come from the run above. The fixture's
    // save edit sets only the level fields and leaves them alone.
    ChallengeGame game(dir, 15, kChristmasEve + TimeSpan::FromHours(3));
    EXPECT_EQ(game.Save().DG_DragonIndex, 0) << "the same day";
    EXPECT_EQ(game.Challenge().dCount(), 2);
    game.world->Quit();
  }
  // Now the date differs from the saved one: the dragon index goes from 0 to 1, the stage falls
  // back to 0, and the 2 dragons carried so far are dropped.
  ChallengeGame game(dir, 15, kChristmasEve + TimeSpan::FromDays(1));
  EXPECT_EQ(game.Save().DG_DragonIndex, 1);
  EXPECT_EQ(game.Save().DG_StageIndex, 0);
  EXPECT_EQ(game.Challenge().dCount(), 0) << "the new day's first stage starts from nothing";
}

// A bare world with the challenge alone: the day change of a window that runs past midnight.
TEST(DragonChallenge, AWindowPastMidnightStillTurnsTheColourEveryDay) {
  TempDir dir;
  DateTime now = DateTime::FromCivil(2026, 12, 24, 21, 0, 0);
  // 21:00 is inside the 20:00 to 04:00 window on each of the four days. The directory is shared,
  // so every world sees the day saved by the one before it.
  for (int day = 0; day < 4; ++day, now = now + TimeSpan::FromDays(1)) {
    auto world = testing_support::MakeWorld(dir.Path());
    world->Clock().SetLocalOffset({});
    world->Clock().Set(now);
    SaveData::Instance(*world).CurrentMajorLevel = 20;
    // The small ladder is handed straight to the component, so the result doesn't depend on the
    // shipped event. The level is set before this, so that the challenge starts with it in place.
    auto& challenge = world->CreateNode("DragonChallenge")->AddComponent<DragonChallengeUI>(Ladder(20, 8 * 3600));
    world->Step(1.0f / 60);
    // Over the four days the index runs 0, 1, 2, 0, so the last round also covers the wrap past
    // the third colour.
    EXPECT_EQ(SaveData::Instance(*world).DG_DragonIndex, day % 3) << "day " << day;
    EXPECT_TRUE(challenge.isEventStarted()) << "day " << day;
    world->Quit();
  }
}
