// Playing a level by taps from the command line, as CI and the level tools do.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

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
  EXPECT_NE(run.err.find("Level 5.json: Invalid string format for Vector3."), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "SavedGame.json"));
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
