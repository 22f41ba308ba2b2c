// The level rules: one set, held by the game's reader and by the level tool's check, with
// the same first message for the same file; and what the format allows stays allowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/garages/garage_obstacle.h"
#include "board/level_file/level_data.h"
#include "board/level_file/level_rules.h"
#include "support/board_fixture.h"
#include "support/test_world.h"
#include "tools/level_check.h"

using namespace carpool;
using testing_support::FixturesFolder;
using testing_support::ReadAll;

namespace {

std::filesystem::path RuleFixture(const std::string& name) { return FixturesFolder() / "level_rules" / name; }

// What the game's reader says of a text: its error, or "" when it reads it.
std::string GameSays(const std::string& text) {
  try {
    (void)ReadLevelText(text);
    return "";
  } catch (const LevelFormatError& e) {
    return e.what();
  }
}

}  // namespace

TEST(LevelRules, TheGameAndTheCheckGiveTheSameFirstMessage) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"colour_11.json", "VD[0].c[0]: colour 11 is not a colour (1 to 10)"},
      {"type_3.json", "VD[0].t[0]: type 3 is not a vehicle type (0 to 2)"},
      // Read as int these would wrap to 0 and to red, or overflow on the way to an identity.
      {"colour_2_to_the_32.json", "VD[0].c[0]: 4294967296 does not fit in 32 bits"},
      {"passenger_wraps_to_red.json", "pc[2]: 4294967299 does not fit in 32 bits"},
      {"type_past_int_max.json", "VD[0].t[0]: 2147483648 does not fit in 32 bits"},
      {"seats_differ.json", "pc: colour 3 has 3 passengers and 4 seats"},
      {"far_away.json", "VD[0].p: \"1e38,0,0\" lies far outside the lot (x and z stay within 20 of its centre)"},
      {"not_a_rotation.json", "VD[0].r: is not a rotation (its length is 0, not 1)"},
      {"g_not_a_flag.json", "VD[0].g: 1 is not true or false"},
      {"garages_one_place.json", "VD[0]: overlaps VD[1]"},
      {"garages_overlap.json", "VD[0]: overlaps VD[1]"},
      {"no_passengers.json", "pc: no passengers"},
      {"only_an_empty_garage.json", "VD: no vehicles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = ReadAll(RuleFixture(c.file));
    const std::vector<LevelProblem> problems = CheckLevelRules(text);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().Text(), c.message);
    EXPECT_EQ(GameSays(text), c.message);
    std::vector<std::string> lines;
    EXPECT_EQ(tools::CheckLevels({RuleFixture(c.file)}, lines), 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), std::string(c.file) + ": " + c.message);
  }
}

// A ten-seater written t=[2,0] without g, a single vehicle with no g at all, y = 3, a garage
// of a red four-seater and a yellow six-seater, an empty garage, two garages that touch.
TEST(LevelRules, WhatTheFormatAllowsIsReadPlayedAndPassesTheCheck) {
  const std::string text = ReadAll(RuleFixture("sound_with_empty_garage.json"));
  EXPECT_TRUE(CheckLevelRules(text).empty());
  const LevelLayout layout = ReadLevelText(text);
  ASSERT_EQ(layout.pieces.size(), 4u);
  EXPECT_EQ(layout.pieces[0].position, engine::Vec3(1.5f, 0, -2.25f)) << "y is replaced by 0";
  EXPECT_EQ(layout.pieces[1].type, VehicleType::TenSeater);
  EXPECT_FALSE(layout.pieces[1].isGarage);
  EXPECT_EQ(layout.pieces[2].garageTypes, (std::vector<int>{0, 1}));
  EXPECT_EQ(layout.pieces[2].garageIdentities, (std::vector<int>{2, 3}));
  EXPECT_TRUE(layout.pieces[3].isGarage);
  EXPECT_TRUE(layout.pieces[3].garageTypes.empty());

  std::vector<std::string> lines;
  EXPECT_EQ(tools::CheckLevels({RuleFixture("sound_with_empty_garage.json"), RuleFixture("garages_side_by_side.json")}, lines), 0);
  EXPECT_TRUE(lines.empty()) << lines.front();

  testing_support::BoardWorld b;
  b.session->Build(text);
  ASSERT_TRUE(b.session->StepUntilIdle());
  ASSERT_EQ(b.Maker().Garages().size(), 2u);
  EXPECT_TRUE(b.Maker().Garages()[1].Get()->StackOfBusses().empty());
  EXPECT_FALSE(b.Maker().Garages()[1].Get()->CanSpawnBus()) << "an empty garage releases nothing";
}

// The checker's contract: any text at all gives a list of problems and never throws.
TEST(LevelRules, StrangeTextsGiveProblemsNotExceptions) {
  const char* texts[] = {
      "",
      "null",
      "{}",
      R"({"VD":null,"pc":"3"})",
      R"({"VD":[null,1,"x",[]],"pc":[true,null,{}]})",
      R"({"VD":[{"t":[0],"p":5,"r":[],"c":[3],"g":"yes"}],"pc":[3,3,3,3]})",
      R"({"VD":[{"t":[-2147483649],"p":"0,0,0","r":"0,0,0,1","c":[18446744073709551615]}],"pc":[3]})",
      R"({"VD":[{"t":[0],"p":"nan,0,0","r":"inf,0,0,1","c":[3]}],"pc":[3,3,3,3]})",
      R"({"VD":[{"t":[0],"p":"1e39,0,0","r":"0,0,0,1","c":[3]}],"pc":[3,3,3,3]})",
  };
  for (const char* text : texts) {
    std::vector<LevelProblem> problems;
    EXPECT_NO_THROW(problems = CheckLevelRules(text)) << text;
    EXPECT_FALSE(problems.empty()) << text;
    for (const LevelProblem& p : problems) EXPECT_FALSE(p.path.empty() || p.message.empty()) << text;
  }
}
