// The colour merge for players who keep failing: which colours merge into which, how a built
// board and the shipped levels come out of it, and when a failed attempt counts as a big fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "board/difficulty/color_merge.h"
#include "board/difficulty/remap_level.h"
#include "board/garages/garage_obstacle.h"
#include "board/level_file/level_lookup.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "economy/lives/lives_manager.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/remote_config_manager.h"
#include "frame/managers/screen_requests.h"
#include "persistence/save_record/save_data.h"
#include "support/board_fixture.h"
#include "support/level_manager_fixture.h"
#include "support/shell_fixture.h"
#include "tools/level_model.h"
#include "tools/solver.h"

using namespace carpool;
using testing_support::AddLevelManager;
using testing_support::BoardWorld;

namespace {

std::string ShippedText(int level) {
  return testing_support::ReadAll(testing_support::ShippedAssets() / kLevelsFolder / (LevelPartialName(level) + ".json"));
}

// Boards of a known make-up (how many colours, a colour only a garage holds), kept apart
// from the shipped levels, which the generator remakes.
std::string FixtureText(int level) {
  return testing_support::ReadAll(testing_support::FixturesFolder() / "colour_merge" / (LevelPartialName(level) + ".json"));
}

// Every vehicle of the built board (the lot's in board order, then each garage top down) and
// every passenger, by identity.
struct BoardColours {
  std::vector<int> vehicles;
  std::map<int, int> seats;
  std::map<int, int> riders;
  std::set<int> Distinct() const { return {vehicles.begin(), vehicles.end()}; }
};

BoardColours ColoursOf(const BoardWorld& b) {
  BoardColours c;
  auto add = [&](const BusMovement* bus) {
    c.vehicles.push_back(bus->identity);
    c.seats[bus->identity] += bus->TotalSeats();
  };
  for (const auto& h : b.Maker().ListOfVehicles()) add(h.Get());
  for (const auto& g : b.Maker().Garages())
    for (auto it = g->StackOfBusses().rbegin(); it != g->StackOfBusses().rend(); ++it) add(*it);
  for (const Passenger* p : b.Queue().AllPassengers()) ++c.riders[p->identity];
  return c;
}

// The same of a layout, in the same order.
BoardColours ColoursOf(const LevelLayout& layout) {
  BoardColours c;
  for (const LevelPiece& piece : layout.pieces)
    if (!piece.isGarage) {
      c.vehicles.push_back(piece.identity);
      c.seats[piece.identity] += SeatsOf(piece.type);
    }
  for (const LevelPiece& piece : layout.pieces)
    if (piece.isGarage)
      for (size_t i = 0; i < piece.garageIdentities.size(); ++i) {
        c.vehicles.push_back(piece.garageIdentities[i]);
        c.seats[piece.garageIdentities[i]] += SeatsOf(static_cast<VehicleType>(piece.garageTypes[i]));
      }
  for (int id : layout.passengers) ++c.riders[id];
  return c;
}

}  // namespace

TEST(ColorMerge, TheLastColoursTakeTheFirstInReverseAndExactlyKFewerAreLeft) {
  // The example of the design: over A B C D E, two colours: D becomes B, E becomes A.
  EXPECT_EQ(PlanColorMerges({0, 1, 2, 3, 4}, 2), (std::vector<ColorMerge>{{3, 1}, {4, 0}}));
  EXPECT_TRUE(PlanColorMerges({0, 1, 2}, 0).empty());
  EXPECT_TRUE(PlanColorMerges({0, 1, 2}, 3).empty()) << "as many colours as the board has: nothing";
  EXPECT_TRUE(PlanColorMerges({0, 1, 2}, 5).empty());
  EXPECT_TRUE(PlanColorMerges({0, 1, 2}, -1).empty());
  // Where 2k passes the colour count a plain chain would merge a colour merged before (over
  // A B C, two colours: B to B, then C to A, leaving two); every count must lose exactly k.
  for (int count = 2; count <= 10; ++count)
    for (int k = 1; k < count; ++k) {
      std::vector<int> distinct;
      for (int i = 0; i < count; ++i) distinct.push_back(9 - i);  // identities need not be in order
      const auto merges = PlanColorMerges(distinct, k);
      ASSERT_EQ(static_cast<int>(merges.size()), k);
      std::vector<int> colours = distinct;
      for (const ColorMerge& m : merges) std::replace(colours.begin(), colours.end(), m.from, m.to);
      EXPECT_EQ(static_cast<int>(std::set<int>(colours.begin(), colours.end()).size()), count - k) << count << " colours, k " << k;
      for (const ColorMerge& m : merges)
        EXPECT_NE(m.from, m.to) << count << " colours, k " << k;
    }
}

// Every shipped level from 2 on, merged by one, two and three colours: each colour keeps as many
// seats as passengers, and the board loses exactly as many colours as it can.
TEST(ColorMerge, ShippedLevelsKeepSeatsEqualToPassengersPerColour) {
  for (int level = 2; level <= 200; ++level) {
    const LevelLayout original = ReadLevelText(ShippedText(level));
    const int colours = static_cast<int>(DistinctIdentities(original).size());
    for (int k = 1; k <= 3; ++k) {
      LevelLayout merged = original;
      ApplyColorMerges(merged, PlanColorMerges(DistinctIdentities(original), k));
      const BoardColours c = ColoursOf(merged);
      EXPECT_EQ(c.seats, c.riders) << "level " << level << ", k " << k;
      EXPECT_EQ(static_cast<int>(c.Distinct().size()), k < colours ? colours - k : colours) << "level " << level << ", k " << k;
    }
  }
}

// The board the game builds and merges is the layout merged the same way, so the level tools
// (and the autoplayer) solve the board the player sees.
TEST(ColorMerge, TheBuiltBoardMergesAsItsLayoutDoes) {
  BoardWorld b;
  b.Step();
  for (int level = 2; level <= 200; level += 3) {
    const LevelLayout layout = ReadLevelText(ShippedText(level));
    const int k = 1 + level % 3;
    b.Maker().ResetAll();
    b.world->FlushDestroyed();
    b.Step();
    b.session->Build(layout);
    b.Maker().RemapAndUpdateVehicleColors(k);
    LevelLayout merged = layout;
    ApplyColorMerges(merged, b.Maker().LastColorMerges());
    const BoardColours built = ColoursOf(b);
    const BoardColours expected = ColoursOf(merged);
    EXPECT_EQ(built.vehicles, expected.vehicles) << "level " << level;
    EXPECT_EQ(built.riders, expected.riders) << "level " << level;
    EXPECT_EQ(built.seats, built.riders) << "level " << level;
  }
}

// This board keeps one colour in its garages only: it is the last of the board's colours, and the
// vehicles still inside take the new colour with the rest.
TEST(ColorMerge, VehiclesInsideGaragesCountAndAreRecoloured) {
  BoardWorld b;
  const LevelLayout layout = ReadLevelText(FixtureText(15));
  const std::vector<int> distinct = DistinctIdentities(layout);
  std::set<int> lot;
  for (const LevelPiece& piece : layout.pieces)
    if (!piece.isGarage) lot.insert(piece.identity);
  ASSERT_FALSE(lot.count(distinct.back())) << "the fixture's last colour is a garage's own";
  b.session->Build(layout);
  b.Maker().RemapAndUpdateVehicleColors(1);
  const BoardColours c = ColoursOf(b);
  EXPECT_FALSE(std::count(c.vehicles.begin(), c.vehicles.end(), distinct.back()));
  EXPECT_FALSE(c.riders.count(distinct.back()));
  EXPECT_EQ(c.seats, c.riders);
  for (const auto& g : b.Maker().Garages())
    for (const BusMovement* bus : g->StackOfBusses()) EXPECT_NE(bus->identity, distinct.back());
}

// A merged level stays winnable: the solver's taps for the merged board win it in the real-time game.
TEST(ColorMerge, TheSolverTapsOfMergedShippedLevelsWinTheRealGame) {
  for (int level : {10, 27, 56, 99, 140, 200}) {
    LevelLayout layout = ReadLevelText(ShippedText(level));
    ApplyColorMerges(layout, PlanColorMerges(DistinctIdentities(layout), 3));
    tools::ModelWorld modelWorld;
    std::string error;
    const tools::LevelModel model = tools::BuildLevelModel(modelWorld.Get(), layout, &error);
    ASSERT_TRUE(error.empty()) << error;
    tools::SolveOptions options;
    options.figures = false;
    const auto result = tools::Solve(model, options);
    ASSERT_TRUE(result.solvable) << "level " << level;
    BoardWorld b;
    b.session->Build(layout);
    for (int tap : result.taps) {
      ASSERT_TRUE(b.session->StepUntilIdle()) << "level " << level;
      b.session->Tap(tap);
    }
    b.session->StepUntilIdle();
    EXPECT_EQ(b.session->GetOutcome(), Outcome::Won) << "level " << level;
  }
}

TEST(RemapLevel, TheChanceRollPicksOneTwoOrThreeColoursByItsThresholds) {
  testing_support::TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path());
  const struct {
    float one, two, three;
    int merged;
  } cases[] = {{100, 0, 0, 1}, {0, 100, 0, 2}, {0, 0, 100, 3}, {0, 0, 0, 0}, {50, 50, 0, -1}};
  for (const auto& c : cases) {
    RemapLevel remap;
    GameDifficulty d;
    d.remapOneColorChance = c.one;
    d.remapTwoColorChance = c.two;
    d.remapThreeColorChance = c.three;
    remap.InitData(*world, d);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      SaveData::Instance(*world).EasyPossibility = true;
      seen.insert(remap.OnLevelLoad(*world));
    }
    if (c.merged >= 0)
      EXPECT_EQ(seen, std::set<int>{c.merged}) << c.one << "/" << c.two << "/" << c.three;
    else
      EXPECT_EQ(seen, (std::set<int>{1, 2})) << "an even split rolls both";
  }
  // The permission is one-shot: a second load without a big fail or a win rolls nothing.
  RemapLevel remap;
  GameDifficulty always;
  always.remapOneColorChance = 100;
  remap.InitData(*world, always);
  SaveData::Instance(*world).EasyPossibility = true;
  EXPECT_EQ(remap.OnLevelLoad(*world), 1);
  EXPECT_FALSE(SaveData::Instance(*world).EasyPossibility);
  world->GetLog().ClearLines();
  EXPECT_EQ(remap.OnLevelLoad(*world), 0);
  EXPECT_FALSE(world->GetLog().AnyContains("EasyChance")) << "no roll without the permission";
}

TEST(RemapLevel, ManyBigFailsMergeTheSetAmountOnLevelsFromTwoOn) {
  struct Case {
    int level;
    int shippedText;  // the fixture board built as that level
    int expectedColours;
    bool merged;
  };
  // Board 5 has two colours, so three merged is more than it has: nothing changes there.
  const Case cases[] = {{5, 56, 3, true}, {5, 5, 2, false}, {1, 56, 6, false}, {7, 2, 3, false}, {12, 10, 1, true}};
  for (const Case& c : cases) {
    BoardWorld b;
    b.Step();
    SaveData& save = SaveData::Instance(*b.world);
    save.CurrentMajorLevel = c.level;
    save.BigFailIndex = 10;
    save.EasyPossibility = false;
    b.Maker().GenerateLevel(FixtureText(c.shippedText));
    const BoardColours colours = ColoursOf(b);
    EXPECT_EQ(static_cast<int>(colours.Distinct().size()), c.expectedColours) << "level " << c.level;
    EXPECT_EQ(colours.seats, colours.riders) << "level " << c.level;
    EXPECT_EQ(b.world->GetLog().Contains("skipColorsAmount 3"), c.merged) << "level " << c.level;
    EXPECT_EQ(!b.Maker().LastColorMerges().empty(), c.merged) << "level " << c.level;
    EXPECT_TRUE(b.world->GetLog().Contains("bigFailTries     10"));
  }
}

TEST(RemapLevel, TheRollFollowsTheWorldSeedAndLeavesTheWorldsOwnDrawsAlone) {
  auto build = [](uint32_t seed, bool remapOn) {
    BoardWorld b(seed);
    b.Step();
    auto& tuning = b.world->Require<RemoteConfigManager>().gameDifficulty;
    tuning.useEasyPossibility = remapOn;
    tuning.remapOneColorChance = 50;  // a roll that comes out both ways
    SaveData& save = SaveData::Instance(*b.world);
    save.CurrentMajorLevel = 40;
    std::vector<int> merged;
    for (int attempt = 0; attempt < 8; ++attempt) {
      save.EasyPossibility = true;
      b.Maker().ResetAll();
      b.world->FlushDestroyed();
      b.Step();
      b.Maker().GenerateLevel(ShippedText(40));
      merged.push_back(static_cast<int>(b.Maker().LastColorMerges().size()));
    }
    return std::make_pair(merged, b.world->Rand().Next());
  };
  const auto first = build(7, true);
  EXPECT_EQ(build(7, true), first) << "the same seed, the same merges";
  EXPECT_EQ(std::set<int>(first.first.begin(), first.first.end()), (std::set<int>{0, 1})) << "eight rolls at even odds";
  EXPECT_EQ(build(7, false).second, first.second) << "rolling draws nothing of the world's own numbers";
}

// How long an attempt lasted decides a big fail; the ways an attempt ends all ask.
TEST(RemapLevel, AnAttemptCountsAsABigFailFromSixtySecondsOn) {
  enum class End { Exit, GiveUp, Background };
  const struct {
    int seconds;
    int bigFails;
  } lengths[] = {{59, 0}, {60, 1}, {61, 1}};
  for (End end : {End::Exit, End::GiveUp, End::Background})
    for (const auto& l : lengths) {
      BoardWorld b;
      LevelManager& manager = AddLevelManager(b);
      b.Step();
      SaveData& save = SaveData::Instance(*b.world);
      save.CurrentMajorLevel = manager.currentMajorLevel = 3;
      save.EasyPossibility = false;
      manager.LoadMinorLevel();
      b.Step(60 * l.seconds);
      if (end == End::Exit) manager.ExitGameFromLevel();
      if (end == End::GiveUp) b.Maker().LevelFailed();
      if (end == End::Background) b.world->NotifyPause(true);
      EXPECT_EQ(save.BigFailIndex, l.bigFails) << l.seconds << " s, end " << static_cast<int>(end);
      EXPECT_EQ(save.EasyPossibility, l.bigFails > 0) << "a big fail grants a merge chance";
    }
}

TEST(RemapLevel, TripsToTheBackgroundInOneAttemptCountOncePerThreshold) {
  BoardWorld b;
  LevelManager& manager = AddLevelManager(b);
  b.Step();
  SaveData& save = SaveData::Instance(*b.world);
  save.CurrentMajorLevel = manager.currentMajorLevel = 3;
  manager.LoadMinorLevel();
  auto trip = [&](int seconds) {
    b.Step(60 * seconds);
    b.world->NotifyPause(true);
    b.world->NotifyPause(false);
    return save.BigFailIndex;
  };
  EXPECT_EQ(trip(61), 1);
  EXPECT_EQ(trip(1), 1) << "the same attempt, a second later";
  EXPECT_EQ(trip(30), 1);
  b.Maker().LevelFailed();
  EXPECT_EQ(save.BigFailIndex, 1) << "giving up 31 s after the counted trip";
  EXPECT_EQ(trip(30), 2) << "as long again since the count";
}

// Nothing is timed where nothing was stamped: level 1, the merge switched off, a board that
// is gone. Sixty seconds since the game started are no attempt.
TEST(RemapLevel, LevelOneAndASwitchedOffMergeMeasureNothingFromTheStart) {
  for (const bool levelOne : {true, false}) {
    BoardWorld b;
    LevelManager& manager = AddLevelManager(b);
    b.Step(60 * 61);
    SaveData& save = SaveData::Instance(*b.world);
    save.CurrentMajorLevel = manager.currentMajorLevel = levelOne ? 1 : 3;
    b.world->Require<RemoteConfigManager>().gameDifficulty.useEasyPossibility = levelOne;
    manager.LoadMinorLevel();
    b.Step(60 * 2);
    b.world->NotifyPause(true);
    b.world->NotifyPause(false);
    b.Maker().LevelFailed();
    manager.ExitGameFromLevel();
    EXPECT_EQ(save.BigFailIndex, 0) << (levelOne ? "level 1" : "merge switched off");
  }
  // After a win the next level's attempt starts at its own load, and the won board times nothing.
  BoardWorld b;
  LevelManager& manager = AddLevelManager(b);
  b.Step();
  SaveData& save = SaveData::Instance(*b.world);
  save.CurrentMajorLevel = manager.currentMajorLevel = 3;
  save.BigFailIndex = 4;
  manager.LoadMinorLevel();
  b.Step(60 * 61);
  b.Maker().LevelCompleted();
  EXPECT_EQ(save.BigFailIndex, 0) << "a win resets the big fails";
  EXPECT_TRUE(save.EasyPossibility);
  b.Maker().LevelFailed();
  b.world->NotifyPause(true);
  EXPECT_EQ(save.BigFailIndex, 0);
}

// The autoplayer plays the board the player sees: merged, its solver's line is the merged one.
TEST(RemapLevel, TheAutoplayerWinsMergedLevelsFromTheMenu) {
  // Shipped levels of four colours and more, so that three can merge: an early and a late one.
  auto withFourColours = [](int from) {
    for (int level = from; level <= 200; ++level)
      if (DistinctIdentities(ReadLevelText(ShippedText(level))).size() >= 4) return level;
    return from;
  };
  for (int level : {withFourColours(4), withFourColours(50)}) {
    testing_support::TempDir dir;
    testing_support::ShellWorld shell(dir, [&](SaveData& s) {
      s.CurrentMajorLevel = level;
      s.BigFailIndex = 10;
    });
    std::string error;
    EXPECT_TRUE(shell.player->Play(1, [](const std::string&) {}, &error)) << "level " << level << ": " << error;
    EXPECT_TRUE(shell.world->GetLog().Contains("skipColorsAmount 3")) << "level " << level;
    EXPECT_EQ(SaveData::Instance(*shell.world).BigFailIndex, 0) << "the win resets the big fails";
  }
}
