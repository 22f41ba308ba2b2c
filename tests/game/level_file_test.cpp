// The level file: number strings, records, and finding a level's file by number.
#include <gtest/gtest.h>

#include <cmath>

#include "board/level_file/level_data.h"
#include "board/level_file/level_lookup.h"
#include "board/level_file/utilites.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::FixturesFolder;
using testing_support::MakeWorld;
using testing_support::TempDir;

// The text form of a rotation lists x, y, z, w, so "0,0.7071068,0,0.7071068" has y and w set. The
// Quat constructor takes w first, which is why the writer test below passes the same rotation as
// (0.7071068, 0, 0.7071068, 0).
TEST(Utilites, ReadsVectorsAndRotations) {
  const engine::Vec3 p = Utilites::StringToVector3("1.5,0,-2.25");
  EXPECT_EQ(p, engine::Vec3(1.5f, 0, -2.25f));
  const engine::Quat q = Utilites::StringToQuaternion("0,0.7071068,0,0.7071068");
  const engine::Vec3 forward = q * engine::Vec3(0, 0, 1);
  // The quarter turn carries (0,0,1) to (1,0,0). The components are compared with a tolerance
  // because 0.7071068 is itself a rounded value.
  EXPECT_NEAR(forward.x, 1, 1e-5);  // a quarter turn about the vertical axis
  EXPECT_NEAR(forward.z, 0, 1e-5);
  // Spaces around a number, a leading plus and an exponent are all accepted.
  EXPECT_EQ(Utilites::StringToVector3(" +2 ,1e1,-0.5").x, 2.0f);
}

// Two kinds of failure are told apart. A wrong count of comma-separated parts gives the message
// about the Vector3 or Quaternion format. The right count with an unreadable part gives the number
// message. So "1,,3" still has three parts and fails on its middle one, while "1,2,3,1," has five
// parts because of its last comma and fails on the count.
TEST(Utilites, RejectsMalformedStringsWithTheirMessages) {
  const struct {
    const char* text;
    bool quaternion;
    const char* message;  // empty: a number-format error
  } cases[] = {
      {"1.5,-2.25", false, "Invalid string format for Vector3."},
      {"1,2,3,4", false, "Invalid string format for Vector3."},
      {"", false, "Invalid string format for Vector3."},
      {"1,2,3", true, "Invalid string format for Quaternion."},
      {"1,,3", false, ""},
      {"1,2,x", false, ""},
      {"1,2,3.5.1", false, ""},
      {"1,2,3,1,", true, "Invalid string format for Quaternion."},
  };
  for (const auto& c : cases) {
    try {
      // The two readers return different types, so both arms are cast to void to give the
      // conditional one type.
      c.quaternion ? (void)Utilites::StringToQuaternion(c.text) : (void)Utilites::StringToVector3(c.text);
      // This failure is not fatal, so the remaining cases still run.
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const FormatException& e) {
      if (*c.message) {
        EXPECT_STREQ(e.what(), c.message) << c.text;
      } else {
        EXPECT_NE(std::string(e.what()).find("not in a correct format"), std::string::npos) << c.text;
      }
    }
  }
}

// A tie means the value times 1000 ends in exactly .5. 0.0625 gives 62.5 and goes down to 62,
// 0.1875 gives 187.5 and goes up to 188, and the negative value mirrors the first. These fractions
// are exact in binary, so the tie is real and not a product of float error.
TEST(Utilites, WritersRoundToThreeDecimalsHalfToEvenAndReadBack) {
  // Trailing zeros and the decimal point are dropped, so whole numbers come out as "0" and "-2".
  EXPECT_EQ(Utilites::Vector3ToString({1.23456f, 0, -2}), "1.235,0,-2");
  EXPECT_EQ(Utilites::QuaternionToString(engine::Quat(0.7071068f, 0, 0.7071068f, 0)), "0,0.707,0,0.707");
  EXPECT_EQ(Utilites::RoundToThreeDecimalPlaces(0.0625f), 0.062f);   // a true tie goes to even
  EXPECT_EQ(Utilites::RoundToThreeDecimalPlaces(0.1875f), 0.188f);
  EXPECT_EQ(Utilites::RoundToThreeDecimalPlaces(-0.0625f), -0.062f);
  const engine::Vec3 v{-12.3456f, 7.0005f, 0.001f};
  // Reading back is compared with the rounded vector, not with v, because the text keeps only
  // three decimals.
  EXPECT_EQ(Utilites::StringToVector3(Utilites::Vector3ToString(v)), Utilites::RoundToThreeDecimalPlaces(v));
}

TEST(LevelFile, RecordsBecomePiecesAndTheQueueBecomesIdentities) {
  const LevelLayout layout = ReadLevelText(testing_support::ReadAll(FixturesFolder() / "levels/Levels/Level 1.json"));
  // The checks below index the pieces, so a wrong count has to end the test here.
  ASSERT_EQ(layout.pieces.size(), 3u);
  const LevelPiece& first = layout.pieces[0];
  EXPECT_FALSE(first.isGarage);
  EXPECT_EQ(first.position, engine::Vec3(1.5f, 0, -2.25f)) << "y is replaced by 0";
  EXPECT_EQ(first.identity, 0);
  const LevelPiece& tenSeater = layout.pieces[1];
  EXPECT_FALSE(tenSeater.isGarage) << "no g member: a single vehicle";
  EXPECT_EQ(tenSeater.type, VehicleType::TenSeater) << "only t[0] counts";
  const LevelPiece& garage = layout.pieces[2];
  ASSERT_TRUE(garage.isGarage);
  EXPECT_EQ(garage.garageTypes, (std::vector<int>{0, 1}));
  // Identities are not the file's colour numbers: red is colour 3 in a file and identity 2 here.
  EXPECT_EQ(garage.garageIdentities, (std::vector<int>{2, 3})) << "red then yellow";
  // The queue has one passenger per seat: the ten-seater takes 10, the garage's two vehicles take
  // 4 and 6, and the first vehicle takes the remaining 4.
  EXPECT_EQ(layout.passengers.size(), 24u);
  EXPECT_EQ(layout.passengers.front(), 0);
  EXPECT_EQ(layout.passengers.back(), 3);
}

// Several texts break more than one rule, and the message must be that of the first. An empty VD
// with a passenger in pc reports the missing vehicles, not the seat count, and the same empty VD
// beside 1e999 reports the JSON, since the text has to parse before any rule is looked at.
TEST(LevelFile, BadTextsStopTheBuildWithTheFirstBrokenRule) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"VD":[{"t":[0],"p":"1.5,-2.25","r":"0,0,0,1","c":[1]}],"pc":[1,1,1,1]})", "VD[0].p: Invalid string format for Vector3."},
      {R"({"VD":[{"t":[0],"p":"1,2,x","r":"0,0,0,1","c":[1]}],"pc":[1,1,1,1]})", "VD[0].p: Input string was not in a correct format: 'x'."},
      {R"({"VD":[{"t":[0],"p":"1,2,3","r":"0,0,1","c":[1]}],"pc":[1,1,1,1]})", "VD[0].r: Invalid string format for Quaternion."},
      {R"({"VD":[{"t":[0,1],"p":"0,0,0","r":"0,0,0,1","c":[1],"g":true}],"pc":[1,1,1,1]})",
       "VD[0]: a garage needs as many types as colours (2 and 1)"},
      {R"({"VD":[{"t":[],"p":"0,0,0","r":"0,0,0,1","c":[1]}],"pc":[1,1,1,1]})", "VD[0].t: no vehicle type"},
      {R"({"VD":[{"t":[0],"p":"0,0,0","r":"0,0,0,1"}],"pc":[1,1,1,1]})", "VD[0].c: no colour"},
      {R"({"VD":[{"t":["a"],"p":"0,0,0","r":"0,0,0,1","c":[1]}],"pc":[1,1,1,1]})", "VD[0].t[0]: \"a\" is not a whole number"},
      {R"({"VD":[{"t":[0],"p":"0,0,0","r":"0,0,0,1","c":[1.5]}],"pc":[1,1,1,1]})", "VD[0].c[0]: 1.5 is not a whole number"},
      {R"({"VD":[{"t":[0],"p":"0,0,0","r":"0,0,0,1","c":[0]}],"pc":[1,1,1,1]})", "VD[0].c[0]: colour 0 is not a colour (1 to 10)"},
      {R"({"VD":[{"t":[0],"p":"0,0,0","r":"0,0,0,1","c":[1]}],"pc":[1,1,1,-1]})", "pc[3]: colour -1 is not a colour (1 to 10)"},
      {R"({"VD":[{"t":[-1],"p":"0,0,0","r":"0,0,0,1","c":[1]}],"pc":[1,1,1,1]})", "VD[0].t[0]: type -1 is not a vehicle type (0 to 2)"},
      {R"({"VD":[{"t":[0],"p":"0,0,-20.5","r":"0,0,0,1","c":[1]}],"pc":[1,1,1,1]})",
       "VD[0].p: \"0,0,-20.5\" lies far outside the lot (x and z stay within 20 of its centre)"},
      {R"({"VD":{},"pc":[1]})", "VD: {} is not a list"},
      {R"({"VD":[],"pc":[1]})", "VD: no vehicles"},
      {R"({"VD":[{"t":[0],"p":"0,0,0","r":"0,0,0,1","c":[1]}],"pc":[]})", "pc: no passengers"},
      {R"({"VD":[{"t":[1],"p":"0,0,0","r":"0,0,0,1","c":[1]}],"pc":[1,1,1,1,2,2]})", "pc: colour 1 has 4 passengers and 6 seats"},
      {"not json", "level: the level text is not valid JSON: "},
      {R"({"VD":[],"pc":[1e999]})", "level: the level text is not valid JSON: "},
      {R"([1,2])", "level: the level text is not a JSON object"},
      {R"({"VD":[],"pc":[1e400]})", "level: the level text is not valid JSON: "},  // a number no double holds
  };
  for (const auto& c : cases) {
    try {
      ReadLevelText(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const LevelFormatError& e) {
      // A search with rfind from position 0 can match only at the very start, so this tests a
      // prefix. The JSON cases need that, because the parser's own detail follows the colon.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(LevelFile, WritesMemberNamesAndReadsBackTheSame) {
  SParkingData data;
  // The values are given in member order: types, position, rotation, colours, garage flag.
  data.VD.push_back({{VehicleType::SixSeater}, "1,0,2", "0,0,0,1", {Colors::Purple}, false});
  data.pc = {Colors::Purple, Colors::Green};
  const std::string text = engine::Json(data).dump();
  // The exact text pins the member order and the numbers written for the enums, 1 for the
  // six-seater and 10 for purple. The flag g is written even when it is false.
  EXPECT_EQ(text, R"({"VD":[{"t":[1],"p":"1,0,2","r":"0,0,0,1","c":[10],"g":false}],"pc":[10,1]})");
  // ParseLevelText turns text into records without applying the level rules. This data has one
  // purple passenger for six purple seats, which ReadLevelText would refuse.
  const SParkingData back = ParseLevelText(text);
  EXPECT_EQ(back.VD.at(0).c.at(0), Colors::Purple);
  EXPECT_EQ(back.pc, data.pc);
}

TEST(LevelLookup, FindsTheFileOfANumberAndNoOther) {
  TempDir dir;
  auto world = MakeWorld(dir.Path(), FixturesFolder() / "levels");
  ASSERT_TRUE(FindLevelFile(*world, 1));
  EXPECT_EQ(FindLevelFile(*world, 1)->filename(), "Level 1.json");
  // Level 1 and Level 11 must not be confused: the match is on the end of the name, and "Level
  // 11.json" does not end in "Level 1.json".
  EXPECT_EQ(FindLevelFile(*world, 11)->filename(), "Level 11.json");
  EXPECT_EQ(FindLevelFile(*world, 3)->filename(), "Bad Level 3.json") << "any name ending in Level 3.json";
  EXPECT_FALSE(IfLevelDirectoryAvailable(*world, 2));

  const std::string text = LoadLevelText(*world, 11);
  EXPECT_NE(text.find("\"pc\""), std::string::npos);
  EXPECT_TRUE(world->GetLog().AnyContains("FileName "));
  // A missing level gives an empty text and a log line instead of an exception. The refusal comes
  // later, when the text is read as a level.
  EXPECT_TRUE(LoadLevelText(*world, 2).empty());
  EXPECT_TRUE(world->GetLog().Contains("There is no file with partial name Level 2"));
}
