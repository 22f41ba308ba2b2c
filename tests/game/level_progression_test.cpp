// Level progression: hard and rating levels, what a won level stores, an interrupted level.
#include <gtest/gtest.h>

#include "boosters/passenger_sort/passengers_sort.h"
#include "economy/lives/lives_manager.h"
#include "frame/managers/screen_requests.h"

#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "support/board_fixture.h"
#include "support/level_manager_fixture.h"

using namespace carpool;
using testing_support::AddLevelManager;
using testing_support::AskedScreens;
using testing_support::BoardWorld;

TEST(LevelProgression, HardAndRatingLevels) {
  BoardWorld b;
  LevelManager& manager = AddLevelManager(b);
  // Entry 0 is level 1, so the hard levels among the first twelve are 2, 4, 5, 8, 10 and 12.
  const bool hard[] = {false, true, false, true, true, false, false, true, false, true, false, true};
  for (int level = 1; level <= 12; ++level) {
    manager.currentMajorLevel = level;
    EXPECT_EQ(manager.IsHardLevel(), hard[level - 1]) << level;
  }
  // Being a multiple of 3, 5 or 10 is not enough to make a rating level, as 15 and 60 show.
  for (int level : {3, 15, 60}) {
    manager.currentMajorLevel = level;
    EXPECT_FALSE(manager.IsRateLevel()) << level;
  }
  manager.currentMajorLevel = 50;
  EXPECT_TRUE(manager.IsRateLevel());
}

TEST(LevelProgression, WinningLevelSevenStoresEightAndItsFirstStartShowsTheDefaultColours) {
  BoardWorld b;
  SaveData& save = SaveData::Instance(*b.world);
  LevelManager& manager = AddLevelManager(b);
  manager.SetCurrentLevel(7);
  int exits = 0;
  b.world->Service<Actions>().OnExitLevel.Subscribe(&exits, "n", [&] { ++exits; });
  b.Step();
  manager.LoadMinorLevel();
  EXPECT_TRUE(manager.isInGamePlay);
  // An empty lot here would make the later check that the lot was cleared pass without proving
  // anything.
  ASSERT_FALSE(b.Maker().ListOfVehicles().empty()) << "level 7's file was built";

  manager.ForceLevelComplete();
  EXPECT_EQ(save.CurrentMajorLevel, 8);
  // LastCompletedLevel also moves to 8, not to the 7 that was just won. It holds the same number
  // as CurrentMajorLevel after a win.
  EXPECT_EQ(save.LastCompletedLevel, 8);
  EXPECT_EQ(exits, 2) << "the board's teardown, then the level manager";
  EXPECT_TRUE(b.Maker().ListOfVehicles().empty());
  b.Step();

  const GameplayData& gameplay = b.world->Service<SceneAssets>().gameplayData;
  // On the first start the remapped colours equal the plain ones, and only a repeated start of the
  // same level mixes them. The order of the two loads therefore matters: the first one uses up the
  // unshuffled start.
  manager.LoadMinorLevel();
  EXPECT_EQ(gameplay.remappedColors, gameplay.colors) << "the first start of level 8";
  manager.LoadMajorLevel(true);
  EXPECT_NE(gameplay.remappedColors, gameplay.colors) << "a retry shuffles";
  EXPECT_EQ(save.CurrentMajorLevel, 8);
}

// A level whose text the board refuses (here: no file at all) is not entered: the board
// that stood is untouched and the player is sent back to the menu.
TEST(LevelProgression, ALevelTheBoardRefusesSendsThePlayerBackToTheMenu) {
  BoardWorld b;
  LevelManager& manager = AddLevelManager(b);
  auto& screens = b.world->Service<AskedScreens>();
  // Records each opening and closing of the loading screen in order, so a screen left open would
  // show as a missing false at the end.
  std::vector<bool> loading;
  b.world->Service<Actions>().StartLoading.Subscribe(&loading, "n", [&](bool open) { loading.push_back(open); });
  b.Step();
  // No file exists for level 999, so its text is empty and fails as invalid JSON. The load must
  // deal with that itself: it logs the reason, closes the loading screen and asks for the menu
  // once, without letting the exception out.
  manager.SetCurrentLevel(999);
  EXPECT_NO_THROW(manager.LoadMinorLevel());
  EXPECT_FALSE(manager.isInGamePlay);
  EXPECT_EQ(screens.menuFromExit, 1);
  EXPECT_EQ(loading, (std::vector<bool>{true, false})) << "the loading screen closes again";
  EXPECT_TRUE(b.world->GetLog().AnyContains("Level 999 cannot be played: level: the level text is not valid JSON"));
}

TEST(LevelProgression, AnInterruptedLevelIsMarkedAndTheMarkClearedOnReturn) {
  BoardWorld b;
  LevelManager& manager = AddLevelManager(b);
  auto& prefs = b.world->Service<engine::Storage>().Prefs();
  // A full pause and return before any level is loaded must leave the preference absent, not
  // merely 0. Otherwise leaving the app from the menu would look like leaving a level.
  b.world->NotifyPause(true);
  b.world->NotifyPause(false);
  EXPECT_FALSE(prefs.HasKey(PrefKeys::DeductLifeFromGame)) << "nothing is written in the menu";
  manager.LoadMinorLevel();
  // During play a pause stores 1 and the return sets it back to 0. If the app never returns, the 1
  // stays stored as the sign that a level was cut short.
  b.world->NotifyPause(true);
  EXPECT_EQ(prefs.GetInt(PrefKeys::DeductLifeFromGame), 1);
  b.world->NotifyPause(false);
  EXPECT_EQ(prefs.GetInt(PrefKeys::DeductLifeFromGame), 0);
  EXPECT_FALSE(manager.isAppPaused);
}

// Each continue adds one parking point, but only while a locked video point is left. Of the three
// calls here the first two add one each, and the third must change nothing.
TEST(LevelProgression, AContinueOpensTheNextLockedVideoPoint) {
  BoardWorld b;
  LevelManager& manager = AddLevelManager(b);
  b.Step();
  manager.LoadMinorLevel();
  const size_t before = b.Exit().points.size();
  manager.PlayOn();
  EXPECT_EQ(b.Exit().points.size(), before + 1);
  manager.PlayOn();
  manager.PlayOn();
  EXPECT_EQ(b.Exit().points.size(), before + 2) << "two video points, no more";
  EXPECT_FALSE(b.Exit().IsVideoSpaceAvailable());
}


TEST(LevelProgression, TryAgainNeedsALifeAndOtherwiseOpensTheLivesPopup) {
  for (int stored : {0, 2}) {
    BoardWorld b;
    LevelManager& manager = AddLevelManager(b);
    auto& lives = *LivesManager::Instance(*b.world);
    auto& screens = b.world->Service<AskedScreens>();
    // The stored lives are set before the level is loaded. The loop covers both sides of the
    // condition: 0 refuses the retry and 2 allows it.
    SaveData::Instance(*b.world).CurrentLives = stored;
    b.Step();
    manager.LoadMinorLevel();
    // The handle does not keep the vehicle alive. It turns empty once the vehicle is destroyed, so
    // after the retry it tells whether the old board was torn down, even if a new vehicle stands
    // in the same place.
    engine::Handle<BusMovement> first(b.Bus(1));
    manager.TryAgain();
    // The handle is checked only after a step, which gives the retry a frame to take effect.
    b.Step();
    if (stored == 0) {
      EXPECT_TRUE(first) << "no life: the board is not rebuilt";
      EXPECT_EQ(screens.shown.back(), std::make_pair(ScreenId::MoreLives, true)) << "the lives popup opens";
      EXPECT_TRUE(lives.livesPopupAtFail);
    } else {
      EXPECT_FALSE(first) << "a life: the level is built again";
      EXPECT_FALSE(lives.livesPopupAtFail);
      EXPECT_TRUE(b.world->GetLog().Contains("<color=#20E7B0>TryAgain</color>"));
    }
  }
}
