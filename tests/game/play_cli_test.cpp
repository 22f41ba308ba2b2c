// Playing a level by taps from the command line, as CI and the level tools do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "persistence/save_record/save_system.h"
#include "support/test_world.h"

using testing_support::FixturesFolder;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

struct CliRun {
  int exitCode;
  std::string out;
  std::string err;
};

CliRun Play(const std::string& args, const TempDir& dir) {
  const std::string errFile = (dir / "stderr.txt").string();
  const std::string command =
      std::string(CARPOOL_BINARY) + " --headless --data-dir " + dir.Path().string() + " " + args + " 2>" + errFile;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), out, testing_support::ReadAll(errFile)};
}

std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string Fixture(const std::string& name) { return (FixturesFolder() / "boards" / name).string(); }

}  // namespace

TEST(PlayCli, TapsWinALevelAndTheSameRunGivesTheSameGame) {
  TempDir a, b;
  const std::string args = "--level-file " + Fixture("two_red.json") + " --taps 1,2 --until-outcome --seed 5";
  const CliRun first = Play(args, a);
  const CliRun second = Play(args, b);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(LastLine(first.out), "outcome: won");
  EXPECT_EQ(first.out, second.out) << "same level, seed and taps: same frames, same outcome";
  EXPECT_NE(first.out.find("frames: "), std::string::npos);
}

TEST(PlayCli, ReportsUnknownVehiclesAndUndecidedOrFailedLevels) {
  TempDir dir;
  const CliRun skipped = Play("--level-file " + Fixture("two_red.json") + " --taps 9,1", dir);
  EXPECT_NE(skipped.out.find("tap 9: vehicle 9 is not on the board; skipped"), std::string::npos) << skipped.out;
  EXPECT_EQ(LastLine(skipped.out), "outcome: undecided");

  TempDir other;
  const CliRun failed = Play("--level-file " + Fixture("dead_end.json") + " --taps 1,2,3,4,5 --until-outcome", other);
  EXPECT_EQ(LastLine(failed.out), "outcome: failed") << failed.out << failed.err;
}

TEST(PlayCli, AMalformedLevelStopsWithItsErrorAndWritesNoRecord) {
  TempDir dir;
  WriteAll(dir / "levels" / "Level 5.json", R"({"VD":[{"t":[0],"p":"1,2","r":"0,0,0,1","c":[3]}],"pc":[3]})");
  const CliRun run = Play("--level-file \"" + (dir / "levels" / "Level 5.json").string() + "\" --until-outcome", dir);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("Level 5.json: VD[0].p: Invalid string format for Vector3."), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "SavedGame.json"));
}

// A file that breaks a level rule, or that is no file to read, is refused with exit code 3
// and one line that says which member or why; nothing is played and no record is written.
TEST(PlayCli, HostileLevelFilesAreRefusedWithOneLineNamingTheMember) {
  TempDir dir;
  const std::filesystem::path fifo = dir / "level.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path large = dir / "Level 9.json";
  { std::ofstream(large) << R"({"VD":[],"pc":[]})"; }
  std::filesystem::resize_file(large, 5u << 20);  // a long run of zero bytes after the text
  const std::string rules = (FixturesFolder() / "level_rules").string() + "/";
  const struct {
    std::string file;
    std::string line;  // what follows "carpool: "
  } cases[] = {
      {rules + "colour_11.json", rules + "colour_11.json: VD[0].c[0]: colour 11 is not a colour (1 to 10)"},
      {rules + "type_3.json", rules + "type_3.json: VD[0].t[0]: type 3 is not a vehicle type (0 to 2)"},
      {rules + "colour_2_to_the_32.json", rules + "colour_2_to_the_32.json: VD[0].c[0]: 4294967296 does not fit in 32 bits"},
      {rules + "seats_differ.json", rules + "seats_differ.json: pc: colour 3 has 3 passengers and 4 seats"},
      {rules + "far_away.json",
       rules + "far_away.json: VD[0].p: \"1e38,0,0\" lies far outside the lot (x and z stay within 20 of its centre)"},
      {rules + "garages_one_place.json", rules + "garages_one_place.json: VD[0]: overlaps VD[1]"},
      {"/dev/zero", "cannot read the level file /dev/zero: not a regular file (a character device)"},
      {fifo.string(), "cannot read the level file " + fifo.string() + ": not a regular file (a FIFO)"},
      {large.string(), "cannot read the level file " + large.string() + ": larger than 4 MB"},
  };
  for (const auto& c : cases) {
    const CliRun run = Play("--level-file \"" + c.file + "\" --taps 1 --until-outcome", dir);
    EXPECT_EQ(run.exitCode, 3) << c.file;
    EXPECT_EQ(run.err, "carpool: " + c.line + "\n");
    EXPECT_EQ(run.out, "") << "nothing was played";
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "SavedGame.json"));
}

TEST(PlayCli, AnEmptyGarageIsPartOfASoundLevel) {
  TempDir dir;
  const CliRun run = Play("--level-file " + (FixturesFolder() / "level_rules" / "sound_with_empty_garage.json").string() +
                              " --taps 1,2,3,4 --until-outcome",
                          dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "outcome: won") << run.out;
}

// The whole game played by itself from the menu: a new player's first three levels pay
// 45 coins each, and the progress carries over to the next run.
TEST(PlayCli, AutoplayPlaysFromTheMenuAndTheNextRunGoesOn) {
  TempDir dir;
  const CliRun first = Play("--autoplay 3", dir);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("level 1: won"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("level 3: won"), std::string::npos) << first.out;
  EXPECT_EQ(LastLine(first.out), "level: 4 coins: 135 lives: 5");
  const CliRun second = Play("--autoplay 1", dir);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out.rfind("level 4: won", 0), 0u) << second.out;
  EXPECT_EQ(LastLine(second.out), "level: 5 coins: 180 lives: 5");
}

// Booster buttons in a tap list: the stock of the command line first, then its coins; each
// press says what it did. The player's record, stock and coins and all, is left as it was.
TEST(PlayCli, BoosterTapsUseTheGivenStockThenTheGivenCoinsAndLeaveTheSaveAlone) {
  TempDir dir;
  carpool::SaveData record;
  record.BoostersAmount = {3, 3, 3};
  record.CurrentMajorLevel = 7;
  WriteAll(dir / "SavedGame.json", carpool::SignedSaveText(record));
  const std::string saved = testing_support::ReadAll(dir / "SavedGame.json");

  const CliRun stock = Play("--level 2 --boosters 1,0,0 --taps shuffle,shuffle --until-outcome", dir);
  ASSERT_EQ(stock.exitCode, 0) << stock.err;
  EXPECT_NE(stock.out.find("tap shuffle: used from stock (left 0)\ntap shuffle: no stock and not enough coins\n"), std::string::npos)
      << stock.out;

  const CliRun coins = Play("--level 2 --coins 100 --taps sort,1,sort,shuffle", dir);
  ASSERT_EQ(coins.exitCode, 0) << coins.err;
  EXPECT_NE(coins.out.find("tap sort: bought for 90 coins\n"), std::string::npos) << coins.out;
  EXPECT_NE(coins.out.find("tap 1: "), std::string::npos) << coins.out;
  EXPECT_NE(coins.out.find("tap sort: no stock and not enough coins\ntap shuffle: no stock and not enough coins\n"), std::string::npos)
      << coins.out;
  EXPECT_EQ(testing_support::ReadAll(dir / "SavedGame.json"), saved) << "a level played on its own leaves the record alone";
}

// A jam only the VIP spot gets out of: the helicopter lifts the boxed-in blue vehicle
// there and the level is won; the same taps without it fail.
TEST(PlayCli, TheVipTapWinsAJamThatIsLostWithoutIt) {
  const std::string level = "--level-file " + Fixture("vip_only.json") + " --boosters 0,1,0 --until-outcome --taps ";
  TempDir a, b;
  const CliRun lifted = Play(level + "vip:6,1,2,3,4,5", a);
  ASSERT_EQ(lifted.exitCode, 0) << lifted.err;
  EXPECT_NE(lifted.out.find("tap vip:6: lifted to the VIP spot"), std::string::npos) << lifted.out;
  EXPECT_EQ(LastLine(lifted.out), "outcome: won");
  const CliRun boxedIn = Play(level + "1,2,3,4,5,6", b);
  EXPECT_EQ(LastLine(boxedIn.out), "outcome: failed") << boxedIn.out;
}
