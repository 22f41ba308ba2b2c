// The level generator: winnable levels along a rising curve, reproducible from a seed.
#include <gtest/gtest.h>

#include <map>

#include "board/level_file/level_data.h"
#include "tools/generator.h"
#include "tools/level_model.h"

using namespace carpool;
using namespace carpool::tools;

TEST(LevelGenerator, LevelsAreWinnableFairAndTheSameFromTheSameSeed) {
  for (int level : {1, 9, 40}) {
    const LevelPlan plan = PlanFor(level);
    const auto made = GenerateLevel(plan, 7);
    ASSERT_TRUE(made) << "level " << level;
    EXPECT_TRUE(made->solution.solvable);
    const LevelLayout layout = ReadLevelText(made->text);
    // Exactly the seats of each colour wait in the queue.
    std::map<int, int> seats, riders;
    for (const auto& p : layout.pieces) {
      if (p.isGarage)
        for (size_t i = 0; i < p.garageTypes.size(); ++i) seats[p.garageIdentities[i]] += SeatsOf(static_cast<VehicleType>(p.garageTypes[i]));
      else
        seats[p.identity] += SeatsOf(p.type);
    }
    for (int c : layout.passengers) ++riders[c];
    EXPECT_EQ(seats, riders) << "level " << level;
    EXPECT_EQ(GenerateLevel(plan, 7)->text, made->text) << "the seed reproduces the level";
  }
  EXPECT_EQ(PlanFor(1).vehicles, 3);
  EXPECT_LE(PlanFor(1).colours, 2);
  EXPECT_GT(PlanFor(150).vehicles, PlanFor(30).vehicles);
  EXPECT_GT(PlanFor(20).target, PlanFor(21).target) << "a hard level stands above its neighbour";
}
