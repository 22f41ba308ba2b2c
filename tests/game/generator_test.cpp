// The level generator: winnable levels along the curve, reproducible from a seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "board/level_file/level_data.h"
#include "frame/level_progression/level_manager.h"
#include "tools/generator.h"
#include "tools/level_model.h"
#include "tools/picture_commands.h"
#include "support/test_world.h"

using namespace carpool;
using namespace carpool::tools;

TEST(LevelGenerator, LevelsAreWinnableLosableAndTheSameFromTheSameSeed) {
  for (int level : {1, 9, 40}) {
    const LevelPlan plan = PlanFor(level);
    const auto made = GenerateLevel(plan, 7, 12);  // a few attempts show it; the shipped set takes more
    ASSERT_TRUE(made) << "level " << level;
    EXPECT_TRUE(made->solution.solvable);
    const LevelLayout layout = ReadLevelText(made->text);
    // Exactly the seats of each colour wait in the queue.
    std::map<int, int> seats, riders, vehicles;
    for (const auto& p : layout.pieces) {
      if (p.isGarage) {
        for (size_t i = 0; i < p.garageTypes.size(); ++i) {
          seats[p.garageIdentities[i]] += SeatsOf(static_cast<VehicleType>(p.garageTypes[i]));
          ++vehicles[p.garageIdentities[i]];
        }
      } else {
        seats[p.identity] += SeatsOf(p.type);
        ++vehicles[p.identity];
      }
    }
    for (int c : layout.passengers) ++riders[c];
    EXPECT_EQ(seats, riders) << "level " << level;
    // Every planned colour stands on the lot: the curve is met without thinning the colours.
    EXPECT_GE(static_cast<int>(seats.size()), plan.colours) << "level " << level;
    if (level >= 4) {
      int total = 0;
      for (const auto& [colour, count] : vehicles) total += count;
      for (const auto& [colour, count] : vehicles)
        EXPECT_LE(count * static_cast<int>(seats.size()), 2 * total + static_cast<int>(seats.size())) << "level " << level << ": colour " << colour << " floods the lot";
    }
    EXPECT_DOUBLE_EQ(LotCoverage(made->text), made->coverage) << "level " << level;
    // The figure it was chosen by is the one the model gives the written level.
    std::string error;
    const LevelModel model = BuildLevelModel(made->text, &error);
    EXPECT_DOUBLE_EQ(RandomPlayWinRate(model, 200, 1), made->randomWin) << "level " << level;
    if (level >= 4) {
      EXPECT_TRUE(made->randomWin < 1 || made->solution.deadEndShare > 0) << "level " << level << " cannot be lost";
    }
    EXPECT_EQ(GenerateLevel(plan, 7, 12)->text, made->text) << "the seed reproduces the level";
  }
  EXPECT_EQ(PlanFor(1).vehicles, 3);
  EXPECT_LE(PlanFor(1).colours, 2);
  EXPECT_GE(PlanFor(4).colours, 4);
  EXPECT_GE(PlanFor(40).colours, 6);
  EXPECT_GE(PlanFor(200).colours, 8);
  EXPECT_GT(PlanFor(150).vehicles, PlanFor(30).vehicles);
  EXPECT_GE(PlanFor(200).vehicles, 30);
  EXPECT_LE(PlanFor(200).vehicles, 45);
}

TEST(LevelGenerator, TheCurveFallsThroughItsBandsAndHardLevelsSitBelowTheirNeighbours) {
  for (int level = 1; level <= 3; ++level) EXPECT_EQ(TargetWinRate(level), 1) << "level " << level << " teaches";
  for (int level = 4; level <= 200; ++level) {
    const double rate = TargetWinRate(level);
    if (!LevelManager::IsHardLevelNumber(level)) {
      const double low = level <= 15 ? 0.40 : (level <= 60 ? 0.15 : 0.0), high = level <= 15 ? 0.80 : (level <= 60 ? 0.50 : 0.15);
      EXPECT_GE(rate, low) << "level " << level;
      EXPECT_LT(rate, high) << "level " << level;
      continue;
    }
    int before = level - 1, after = level + 1;
    while (before > 3 && LevelManager::IsHardLevelNumber(before)) --before;
    while (LevelManager::IsHardLevelNumber(after)) ++after;
    if (before > 3) {
      EXPECT_LT(rate, TargetWinRate(before)) << "level " << level;
    }
    EXPECT_LT(rate, TargetWinRate(after)) << "level " << level;
  }
  EXPECT_GT(TargetWinRate(6), TargetWinRate(59)) << "the curve drifts down";
  EXPECT_GT(TargetWinRate(59), TargetWinRate(199));
}

TEST(LevelGenerator, AHardLevelsNeighboursAreTheNearestPlainLevelsPastItsRun) {
  struct Case {
    int level, before, after;
  };
  // 4 and 5 have no plain level from 4 on before them; 14-16 and 24-25 are runs of hard levels.
  for (const Case c : {Case{4, 3, 6}, Case{5, 3, 6}, Case{15, 14, 17}, Case{16, 14, 17}, Case{20, 19, 21}, Case{24, 23, 26}, Case{25, 23, 26}}) {
    const PlainNeighbours n = PlainNeighboursOf(c.level);
    EXPECT_EQ(n.before, c.before) << "level " << c.level;
    EXPECT_EQ(n.after, c.after) << "level " << c.level;
  }
}

TEST(RandomPlay, AnUnlosableLevelIsAlwaysWonAndTheSeedFixesTheFigure) {
  std::string error;
  // Three free vehicles and five points: nothing can go wrong.
  const auto teaching = GenerateLevel(PlanFor(1), 1);
  ASSERT_TRUE(teaching);
  EXPECT_EQ(RandomPlayWinRate(BuildLevelModel(teaching->text, &error), 50, 3), 1.0);
  const auto packed = GenerateLevel(PlanFor(30), 1, 8);
  ASSERT_TRUE(packed);
  const LevelModel model = BuildLevelModel(packed->text, &error);
  const double rate = RandomPlayWinRate(model, 100, 5);
  EXPECT_LT(rate, 1.0) << "a packed lot with five points loses some random games";
  EXPECT_EQ(RandomPlayWinRate(model, 100, 5), rate);
  EXPECT_EQ(RandomPlayWinRate(model, 0, 5), 0.0);
}

// The shipped set meets the curve and the lot's cover as the report measures them, and the
// report does see a level out of place: a late level's lot played at level 19 is too hard
// for its band, and level 4's lot played at level 20 leaves that hard level above both of
// its plain neighbours.
TEST(LevelReport, TheShippedLevelsMeetTheCurveAndAMisplacedLevelIsReported) {
  const auto levels = testing_support::ShippedAssets() / "Levels";
  const std::vector<std::string> shipped = CurveMisses(levels);
  EXPECT_TRUE(shipped.empty()) << shipped.size() << " misses, the first: " << shipped.front();

  testing_support::TempDir dir;
  const std::vector<std::pair<int, int>> placed{{19, 120}, {20, 4}, {21, 21}};  // as which level, which shipped level
  for (const auto& [as, from] : placed)
    std::filesystem::copy_file(levels / ("Level " + std::to_string(from) + ".json"), dir.Path() / ("Level " + std::to_string(as) + ".json"));
  const std::vector<std::string> misses = CurveMisses(dir.Path());
  auto has = [&](const std::string& start) {
    return std::any_of(misses.begin(), misses.end(), [&](const std::string& m) { return m.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has("level 19: random play")) << testing::PrintToString(misses);
  EXPECT_TRUE(has("level 20: hard but random play wins")) << testing::PrintToString(misses);
  EXPECT_FALSE(has("level 21")) << testing::PrintToString(misses);
}
