// The soak of random taps: its checks catch each broken rule of a game, real games of shipped
// levels pass them and play the same twice, and a broken game is named with a command line
// that plays it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/soak.h"

using carpool::tools::CheckSoakGame;
using carpool::tools::PlanSoakGame;
using carpool::tools::PlaySoakGame;
using carpool::tools::ShippedSoakLevels;
using carpool::tools::Soak;
using carpool::tools::SoakGame;
using carpool::tools::SoakRecord;

namespace {

constexpr int kRed = 2;  // the palette identity of red
constexpr int kBlue = 1;

// Four red passengers into red four-seater 1, the level won once.
SoakRecord WonRecord() {
  // Passengers are numbered from 0 in a record but from 1 in the reports: the entry with passenger
  // 0 is named "passenger 1". Each entry gives the passenger and its colour, then the vehicle, its
  // colour and its seats.
  SoakRecord r;
  r.passengers = 4;
  for (int p = 0; p < 4; ++p) r.boardings.push_back({p, kRed, 1, kRed, 4});
  r.wins = 1;
  // Two taps, so that a broken case can blame the second one: restless = {2} means the second tap,
  // which went to vehicle 1.
  r.taps = {3, 1};
  r.outcome = "won";
  return r;
}

// An empty list gives an empty string, so comparing with "" asserts that no problem was found and
// a failure prints the problems themselves.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// Runs the command through the shell and returns its standard output alone, as standard error is
// discarded. Pass exitCode only where the status matters.
std::string RunCommand(const std::string& command, int* exitCode = nullptr) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  // pclose waits for the child to end and returns a wait status, from which WEXITSTATUS takes the
  // exit code.
  const int status = pclose(pipe);
  if (exitCode) *exitCode = WEXITSTATUS(status);
  return out;
}

}  // namespace

TEST(Soak, ChecksCatchEachBrokenRule) {
  EXPECT_EQ(Joined(CheckSoakGame(WonRecord())), "") << "a sound won game";
  SoakRecord failed = WonRecord();
  // Keeps passengers 1 and 2 aboard, so 2 boarded and 2 left still add up to the 4 of the record.
  failed.boardings.resize(2);
  failed.wins = 0;
  failed.fails = 1;
  failed.outcome = "failed";
  failed.passengersLeft = 2;
  EXPECT_EQ(Joined(CheckSoakGame(failed)), "") << "a failed game need not seat everyone";

  // breakIt spoils one thing in a sound record, and says is a part of the report it must cause.
  // Other problems may be reported beside it, since one change can break several rules.
  struct Case {
    const char* rule;
    std::function<void(SoakRecord&)> breakIt;
    const char* says;
  };
  const Case cases[] = {
      {"boards once", [](SoakRecord& r) { r.boardings.push_back({0, kRed, 2, kRed, 4}); }, "passenger 1 boarded 2 times"},
      {"its colour", [](SoakRecord& r) { r.boardings[1].vehicleColour = kBlue; }, "passenger 2 (Red) boarded vehicle 1 (Blue)"},
      {"seats", [](SoakRecord& r) { r.boardings[3].seats = r.boardings[2].seats = r.boardings[1].seats = r.boardings[0].seats = 3; },
       "vehicle 1 took 4 passengers into 3 seats"},
      {"from the queue", [](SoakRecord& r) { r.boardings[0].passenger = -1; }, "a passenger who was never in the queue boarded vehicle 1"},
      {"on the board", [](SoakRecord& r) { r.boardings[2].vehicle = 0; }, "passenger 3 boarded a vehicle that is not on the board"},
      {"won once", [](SoakRecord& r) { r.wins = 2; }, "announced won 2 times and failed 0 times"},
      {"never both", [](SoakRecord& r) { r.fails = 1; }, "announced won 1 times and failed 1 times"},
      {"a known outcome", [](SoakRecord& r) { r.outcome = "lost"; }, "the outcome is 'lost'"},
      {"the outcome heard", [](SoakRecord& r) { r.outcome = "undecided"; }, "the outcome 'undecided' disagrees with 1 win"},
      {"a won queue is empty", [](SoakRecord& r) { r.passengersLeft = 1; }, "won with 4 of 4 passengers boarded and 1 left"},
      {"all aboard", [](SoakRecord& r) { r.passengers = 5; }, "won with 4 of 5 passengers boarded"},
      {"the board rests", [](SoakRecord& r) { r.restless = {2}; }, "did not come to rest after tap 2 (vehicle 1)"},
      {"no throw", [](SoakRecord& r) { r.error = "no vehicle model"; }, "the game threw: no vehicle model"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so that an earlier break cannot cause the problem a later case
    // looks for.
    SoakRecord r = WonRecord();
    c.breakIt(r);
    const std::string problems = Joined(CheckSoakGame(r));
    EXPECT_NE(problems.find(c.says), std::string::npos) << c.rule << ": " << problems;
  }
}

TEST(Soak, GamesAreDrawnFromTheSeedAndTheIndexAlone) {
  const auto levels = ShippedSoakLevels();
  ASSERT_GE(levels.size(), 100u) << "the shipped levels";
  const SoakGame a = PlanSoakGame(9, 41, levels);
  const SoakGame again = PlanSoakGame(9, 41, levels);
  EXPECT_EQ(a.level, again.level);
  EXPECT_EQ(a.seed, again.seed);
  EXPECT_EQ(a.taps, again.taps);
  // Changing only the index, or only the soak's seed, must give the game another seed.
  EXPECT_NE(a.seed, PlanSoakGame(9, 42, levels).seed);
  EXPECT_NE(a.seed, PlanSoakGame(10, 41, levels).seed);

  bool pastTheBoard = false;
  for (int i = 0; i < 50; ++i) {
    const SoakGame g = PlanSoakGame(3, i, levels);
    // Levels are looked up by their number, not by their place in the list.
    const auto level = std::find_if(levels.begin(), levels.end(), [&](auto& l) { return l.number == g.level; });
    // Has to stop the test here, because the iterator is dereferenced for each tap below.
    ASSERT_NE(level, levels.end()) << "game " << i << " plays a shipped level";
    ASSERT_FALSE(g.taps.empty());
    for (int tap : g.taps) {
      EXPECT_GE(tap, 1);
      // With 10 vehicles, taps run from 1 to 13, and 11 to 13 name no vehicle. The game has to
      // take such taps too.
      EXPECT_LE(tap, level->vehicles + 3);
      pastTheBoard |= tap > level->vehicles;
    }
  }
  EXPECT_TRUE(pastTheBoard) << "some taps name no vehicle";
}

TEST(Soak, ShippedGamesKeepEveryRuleAndPlayTheSameTwice) {
  const auto levels = ShippedSoakLevels();
  // Summed over the six games, because a single random game may seat nobody.
  size_t boardings = 0;
  for (int i = 0; i < 6; ++i) {
    const SoakGame game = PlanSoakGame(5, i, levels);
    const SoakRecord first = PlaySoakGame(game);
    EXPECT_EQ(Joined(CheckSoakGame(first)), "") << "game " << i << ", level " << game.level;
    EXPECT_GT(first.passengers, 0);
    boardings += first.boardings.size();
    // The same plan is played again from its start; differing results would mean that something
    // outside the plan decides the game.
    const SoakRecord second = PlaySoakGame(game);
    EXPECT_EQ(first.taps, second.taps);
    EXPECT_EQ(first.outcome, second.outcome);
    EXPECT_EQ(first.boardings.size(), second.boardings.size());
    EXPECT_EQ(first.passengersLeft, second.passengersLeft);
  }
  EXPECT_GT(boardings, 0u) << "random taps send vehicles out and passengers board";
}

// A broken game's line names its level, seed and taps, and its replay line, run as it
// stands, plays the same game to the same outcome.
TEST(Soak, ABrokenGameIsReportedWithACommandThatReplaysIt) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // Two games from seed 11, with a check that flags any game that has taps. It makes sound games
  // count as broken, so the report can be tested without a real fault.
  const int broken = Soak(2, 11, out, [](const SoakRecord& r) {
    return r.taps.empty() ? std::vector<std::string>{} : std::vector<std::string>{"flagged by the test"};
  });
  // The stream was written to and must be repositioned before it is read.
  std::rewind(out);
  std::string text;
  std::array<char, 4096> buffer;
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), out)) text.append(buffer.data(), n);
  std::fclose(out);

  EXPECT_EQ(broken, 2) << text;
  EXPECT_NE(text.find("soak: 2 games, 2 broken\n"), std::string::npos) << text;
  // Index 1 is the second of the two games. It can be planned again here because a plan depends
  // only on the seed, the index and the levels.
  const SoakGame game = PlanSoakGame(11, 1, ShippedSoakLevels());
  const SoakRecord record = PlaySoakGame(game);
  const std::string named = "broken: game 1: level " + std::to_string(game.level) + ", seed " + std::to_string(game.seed);
  EXPECT_NE(text.find(named), std::string::npos) << text;
  EXPECT_NE(text.find("flagged by the test"), std::string::npos);

  const std::string replayMark = "  replay: carpool ";
  // The search starts at game 1's line, so that game 0's replay line, which comes earlier, is not
  // taken instead.
  const size_t at = text.find(replayMark, text.find(named));
  ASSERT_NE(at, std::string::npos) << text;
  const size_t end = text.find('\n', at);
  // Takes what lies between the mark and the end of the line. The mark includes the program's
  // name, which the path of the built binary replaces below.
  const std::string args = text.substr(at + replayMark.size(), end - at - replayMark.size());
  const std::string replay = RunCommand(std::string(CARPOOL_BINARY) + " " + args);
  // The line breaks on both sides make the whole outcome line match, not just a line that begins
  // with the same word.
  EXPECT_NE(replay.find("\noutcome: " + record.outcome + "\n"), std::string::npos) << args << "\n" << replay;
}

TEST(Soak, TheCommandSaysHowManyGamesBroke) {
  // Starts at a value that neither expectation below accepts.
  int code = -1;
  const std::string out = RunCommand(std::string(CARPOOL_LEVELS_BINARY) + " soak --games 3 --seed 2", &code);
  EXPECT_EQ(out, "soak: 3 games, 0 broken\n");
  EXPECT_EQ(code, 0);
  // A count that is not a number is refused with exit code 2.
  RunCommand(std::string(CARPOOL_LEVELS_BINARY) + " soak --games many", &code);
  EXPECT_EQ(code, 2);
}
