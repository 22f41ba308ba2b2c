// The daily events as a player meets them: the Dragon Challenge's bar after a won level,
// the daily gift's guide after level 6, and the egg game pressed through to its claim.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "board/level_file/level_data.h"
#include "board/level_file/level_lookup.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "frame/managers/actions.h"
#include "meta/daily_reward/daily_reward.h"
#include "meta/dragon_challenge/dragon_challenge.h"
#include "support/shell_fixture.h"
#include "ui/hud/dragon_riders.h"
#include "ui/screens/coin_reward.h"
#include "ui/screens/daily_reward_screen.h"
#include "ui/screens/dragon_challenge_screen.h"

using namespace carpool;
using engine::DateTime;
using engine::TimeSpan;
using testing_support::ReadAll;
using testing_support::ShellWorld;
using testing_support::TempDir;

namespace {

// The first shipped level from `from` on with a vehicle of `identity` standing on its lot.
int FirstLevelWithLotColour(int from, int identity) {
  for (int level = from; level <= 200; ++level) {
    const LevelLayout layout =
        ReadLevelText(ReadAll(testing_support::ShippedAssets() / kLevelsFolder / (LevelPartialName(level) + ".json")));
    // A garage is passed over even when its identity matches, because only a vehicle standing on
    // the lot counts.
    for (const LevelPiece& piece : layout.pieces)
      if (!piece.isGarage && piece.identity == identity) return level;
  }
  // With no match up to level 200 the starting level comes back, so the caller has to check for
  // itself that the colour really turned up, as the dragon flight test does by asserting that
  // something was collected.
  return from;
}

// The expected texts below are reckoned from this moment: 14h 29m to the end of the day, and a
// gift timer that runs out at 09:30:00 on the 25th.
const DateTime kChristmasEve = DateTime::FromCivil(2026, 12, 24, 9, 30, 0);

struct EventsGame : ShellWorld {
  // The save is filled in while the base builds the world; the clock can only be set afterwards,
  // in the body. A zero local offset keeps the expected times the same in every time zone.
  EventsGame(const TempDir& dir, int level, bool dailyGuideDone = true)
      : ShellWorld(dir, [&](SaveData& save) {
          save.CurrentMajorLevel = level;
          save.LastCompletedLevel = level;
          save.IsDailyGuideIsDone = dailyGuideDone;
        }) {
    world->Clock().SetLocalOffset({});
    world->Clock().Set(kChristmasEve);
  }
  DragonChallengeScreen& Dragons() const { return Screen<DragonChallengeScreen>(*world); }
  DailyRewardScreen& Gift() const { return Screen<DailyRewardScreen>(*world); }
  // Being the current panel is not enough: the play button must be reachable and no earlier press
  // of it still in progress, or the next press could be lost. The helper returns void because the
  // ASSERT macros leave it with a plain return.
  void ToMenu() {
    ASSERT_TRUE(player->StepUntil([&] {
      return Ui().GetCurrentPanel() == &Menu() && player->Reachable(Menu().playButton) && !Menu().isLevelButtonPressed;
    }, 10));
  }
  // The level in the menu's button, won, and the won panel's continue once its coins are paid.
  void WinTheLevel(const std::function<void()>& atRest = {}) {
    ToMenu();
    ASSERT_TRUE(player->Press(Menu().playButton));
    ASSERT_TRUE(player->WaitForBoard());
    // The callback runs with the board ready and no vehicle moved yet, the one point where the
    // untouched lot can be inspected.
    if (atRest) atRest();
    std::string error;
    ASSERT_TRUE(player->PlayLevelToTheEnd(&error)) << error;
    ASSERT_TRUE(player->StepUntil([&] { return Complete().RewardPaid() && player->Reachable(Complete().continueButton); }, 10));
    // The helper ends on this press without waiting for the menu, so a caller can still catch what
    // happens on the way back, such as the dragons' flight or the guide's hand.
    ASSERT_TRUE(player->Press(Complete().continueButton));
  }
};

}  // namespace

TEST(DailyEventsOnScreen, TheBarShowsFromLevelFifteenWithTheTimeLeft) {
  for (const int level : {14, 15}) {
    // Each level gets its own folder, so the save written at level 14 cannot reach the run at
    // level 15.
    TempDir dir;
    EventsGame game(dir, level);
    game.ToMenu();
    game.player->Wait(0.5);
    EXPECT_EQ(game.Dragons().BarShown(), level >= 15) << level;
    // Below level 15 there is no bar, so its button and texts are not looked at.
    if (level < 15) continue;
    EXPECT_TRUE(game.player->Reachable(game.Dragons().barButton));
    EXPECT_TRUE(game.player->Reachable(game.Menu().playButton)) << "the bar leaves the play button free";
    // 23:59:59 less 09:30:00 is 14:29:59, and the seconds are dropped. With under an hour left the
    // text changes to minutes and seconds, as the 0m 59s below shows.
    EXPECT_EQ(game.Dragons().countdownText->Text(), "14h 29m") << "the all-day window ends at 23:59:59";
    EXPECT_EQ(game.Dragons().progressText->Text(), "0 / 3");
    // The window's last minute, then past its end: the countdown stops at zero.
    game.world->Clock().Set(DateTime::FromCivil(2026, 12, 24, 23, 59, 0));
    // The clock jumps at once, but the label needs some frames to catch up.
    game.player->Wait(0.1);
    EXPECT_EQ(game.Dragons().countdownText->Text(), "0m 59s");
    game.world->Clock().Set(DateTime::FromCivil(2026, 12, 25, 0, 0, 30));
    game.player->Wait(0.1);
    // At 30 seconds past midnight a plain subtraction would go negative; only the missing minus
    // sign is checked, not the exact wording.
    EXPECT_EQ(game.Dragons().countdownText->Text().find('-'), std::string::npos) << game.Dragons().countdownText->Text();
  }
}

TEST(DailyEventsOnScreen, AWonLevelFliesItsDragonsIntoTheBarAndFillsTheStages) {
  TempDir dir;
  const int red = IdentityOf(Colors::Red);  // the first day's dragon
  // The search starts at 15 because the challenge is locked below that level.
  EventsGame game(dir, FirstLevelWithLotColour(15, red));
  int collected = 0;
  // Subscribed before the level is played so that no departure is missed; the comparison adds 1
  // for a red vehicle and 0 for any other.
  game.world->Service<Actions>().OnVehicleLeftFull.Subscribe(&collected, "count", [&](int identity) { collected += identity == red; });
  int riders = 0;
  game.WinTheLevel([&] { riders = game.world->Require<DragonRiders>().ShownCount(); });
  EXPECT_GT(riders, 0) << "the red vehicles carry their dragons";
  EXPECT_EQ(game.world->Require<DragonRiders>().ShownCount(), 0) << "every one came home";
  // With nothing collected there would be no flight to wait for, and the totals below would agree
  // at zero without proving anything.
  ASSERT_GT(collected, 0);
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Dragons().IsFlying(); }, 10)) << "the flight starts as the coins land";
  EXPECT_EQ(game.Dragons().dragons.size(), 10u) << "one set of pictures";
  // Both the flight on screen and the challenge's own event must be over before the counters are
  // read, since a stage may still be changing.
  ASSERT_TRUE(game.player->StepUntil([&] {
    return !game.Dragons().IsFlying() && !game.world->Require<DragonChallengeUI>().isDragonEventInProgress;
  }, 15));
  auto& challenge = game.world->Require<DragonChallengeUI>();
  // dCount covers the current stage only, so the requirements of the stages already passed are
  // added back. With stages of 3 and 5, six collected dragons leave stage index 1 and a count of
  // 3, and 3 + 3 gives the six again.
  int banked = challenge.dCount();
  const auto& stages = challenge.currentEvent.dragonStageRequirements;
  for (int s = 0; s < SaveData::Instance(*game.world).DG_StageIndex; ++s) banked += stages[static_cast<size_t>(s)].dragonCount;
  EXPECT_EQ(banked, collected) << "every red vehicle that left full brought its dragon";
  EXPECT_EQ(game.Dragons().progressText->Text(), fmt::format("{} / {}", challenge.dCount(), challenge.CurrentStage().dragonCount));
}

TEST(DailyEventsOnScreen, LevelSevensGuideShowsOnceTheWonLevelsCoinsHaveLanded) {
  TempDir dir;
  EventsGame game(dir, 6, false);
  game.ToMenu();
  EXPECT_TRUE(game.Gift().EntryLocked());
  EXPECT_EQ(game.Gift().dailyUnlockText->Text(), "Unlock  Level 7");
  // Winning level 6 makes 7 the current level, which is the one the locked entry names.
  game.WinTheLevel();
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Gift().hand->ActiveInHierarchy(); }, 10));
  // The guide is saved as done as soon as the hand appears, before the player has followed it.
  EXPECT_TRUE(SaveData::Instance(*game.world).IsDailyGuideIsDone);
  ASSERT_TRUE(game.player->Press(game.Gift().dailyRewardUnlockState));
  EXPECT_TRUE(game.Gift().RulesShown()) << "the first time, the rules come first";
  ASSERT_TRUE(game.player->Press(game.Gift().infoContinueButton));
  EXPECT_TRUE(game.Gift().GameShown());
  EXPECT_FALSE(game.Gift().hand->ActiveInHierarchy());
}

TEST(DailyEventsOnScreen, TheEggGameIsPlayedByTapsAndItsClaimWorksTheMomentItShows) {
  TempDir dir;
  EventsGame game(dir, 9);
  game.ToMenu();
  game.player->Wait(0.3);
  ASSERT_TRUE(game.player->Press(game.Gift().dailyRewardUnlockState));
  ASSERT_TRUE(game.Gift().GameShown());
  MiniGameEggs* eggs = game.world->Require<DailyReward>().Game();
  ASSERT_NE(eggs, nullptr);
  // The hidden layout is read from the game so that the taps hit one kind only. Despite its name
  // the list holds the eggs hiding Undo, the reward that is paid into BoostersAmount[0].
  std::vector<int> shuffles;
  for (int e = 0; e < eggs->EggCount(); ++e)
    if (eggs->Hidden(e) == RewardType::Undo) shuffles.push_back(e);
  for (const int e : shuffles) {
    // This also runs before the third tap, so it proves that two matching eggs do not bring up the
    // claim.
    EXPECT_FALSE(game.Gift().ClaimShown());
    ASSERT_TRUE(game.player->Press(game.Gift().eggs[static_cast<size_t>(e)]));
    EXPECT_FALSE(game.player->Reachable(game.Gift().eggs[static_cast<size_t>(e)])) << "a hatched egg is gone";
    game.player->Wait(0.2);
  }
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Gift().ClaimShown(); }, 3));
  const int before = SaveData::Instance(*game.world).BoostersAmount[0];
  ASSERT_TRUE(game.player->Press(game.Gift().tapToClaimButton)) << "pressed in the frame it shows";
  EXPECT_EQ(SaveData::Instance(*game.world).BoostersAmount[0], before + 1);
  game.player->Wait(0.3);
  EXPECT_FALSE(game.Gift().GameShown());
  EXPECT_FALSE(game.Gift().EntryClaimable()) << "cooling down";
  // The file on disk is read rather than the save in memory, so the claim must already have been
  // written out. The timer stands 24 hours after the 09:30 claim.
  const auto record = nlohmann::json::parse(ReadAll(dir / kSaveFileName));
  EXPECT_NE(record["timers"].get<std::string>().find("DailyRewardTimer|2026-12-25 09:30:00"), std::string::npos);
}

TEST(DailyEventsOnScreen, AGivenUpLevelLosesItsDragons) {
  TempDir dir;
  EventsGame game(dir, 15);
  game.ToMenu();
  ASSERT_FALSE(game.world->Require<DragonChallengeUI>().IsLocked());
  // The challenge is unlocked at level 15 first and only then is the level lowered, so an easily
  // lost level is played with the event running.
  game.Levels().SetCurrentLevel(12);  // a level careless taps can lose
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  ASSERT_TRUE(game.player->WaitForBoard());
  auto& challenge = game.world->Require<DragonChallengeUI>();
  ASSERT_TRUE(game.player->LoseCurrentLevel());
  // OpenOffer can be null until the offer appears, so it is tested before its decline button is
  // touched.
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Fail().OpenOffer() && game.player->Pressable(game.Fail().OpenOffer()->decline); }, 5));
  game.player->Wait(0.5);
  // Set by hand because the lost run may have collected nothing, and a count of zero could not
  // show that giving up clears it.
  challenge.dragonCountTemp = 2;  // caught before the lot filled up
  ASSERT_TRUE(game.player->Press(game.Fail().OpenOffer()->decline));
  game.player->Wait(0.5);
  ASSERT_TRUE(game.player->Press(game.Fail().giveUpButton));
  EXPECT_EQ(challenge.dragonCountTemp, 0);
  // The count is already cleared right after the press; the wait gives any late flight the time to
  // bank dragons wrongly before the totals are checked.
  game.player->Wait(3);
  EXPECT_EQ(challenge.dCount(), 0);
  EXPECT_EQ(challenge.DragonCount(), 0);
}

TEST(DailyEventsOnScreen, TheStageListOpensAtTheCurrentStageAndTheRewardSwapsAtAStageUp) {
  TempDir dir;
  EventsGame game(dir, 15);
  game.ToMenu();
  game.player->Wait(0.3);
  auto& challenge = game.world->Require<DragonChallengeUI>();
  // The second stage (5 dragons for a shuffle) one dragon short; the third pays double dragons.
  SaveData::Instance(*game.world).DG_StageIndex = 1;
  SaveData::Instance(*game.world).DG_DragonIndex = 4;
  challenge.SetDCount(4);
  // The fields above were written directly, so the screen has to be told to redraw.
  challenge.changed.Raise();
  EXPECT_FALSE(game.Dragons().x2Txt->ActiveSelf());
  ASSERT_TRUE(game.player->Press(game.Dragons().barButton));
  EXPECT_TRUE(game.Dragons().InfoShown()) << "the rules the first time";
  EXPECT_GE(game.Dragons().scrollTarget, 0.0f);
  EXPECT_LE(game.Dragons().scrollTarget, 1.0f) << "a later day's colour does not scroll past the list";
  // Stage index 1 out of seven rows gives 1/7, about 0.143; the DG_DragonIndex of 4 set above
  // plays no part in it.
  EXPECT_FLOAT_EQ(game.Dragons().scrollTarget, 1.0f / 7);
  const auto& rows = game.Dragons()._stageObjectPropertiesList;
  ASSERT_EQ(rows.size(), 7u);
  // Only stages already passed are ticked: row 0 is done, while row 1 is the current one and gets
  // its tick after the stage-up below.
  EXPECT_TRUE(rows[0].tickImg->ActiveSelf());
  EXPECT_FALSE(rows[1].tickImg->ActiveSelf());
  EXPECT_EQ(rows[2].quantitiyTxt->Text(), "15m");
  // The rules lie over the list, so they are closed first.
  ASSERT_TRUE(game.player->Press(game.Dragons().infoCloseButton));
  ASSERT_TRUE(game.player->Press(game.Dragons().closeButton));
  EXPECT_FALSE(game.Dragons().guidHand->ActiveSelf()) << "the hand goes once the list was opened";

  // The one missing dragon: 4 + 1 fills the stage of 5, so the index moves to 2 and the count
  // starts again at 0 of 8.
  challenge.dragonCountTemp = 1;
  challenge.SettleCollectedDragons();
  game.player->StepUntil([&] { return !game.Dragons().IsFlying() && !challenge.isDragonEventInProgress; }, 10);
  game.player->Wait(0.5);
  EXPECT_EQ(SaveData::Instance(*game.world).DG_StageIndex, 2);
  EXPECT_TRUE(game.Dragons().x2Txt->ActiveSelf()) << "the double dragons' stage shows x2";
  EXPECT_TRUE(rows[1].tickImg->ActiveSelf());
  EXPECT_EQ(game.Dragons().progressText->Text(), "0 / 8");
}
