// The game executable, run as a player's machine runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "engine/storage/json.h"
#include "engine/storage/preferences.h"
#include "engine/storage/sha256.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

struct GameRun {
  int exitCode;
  std::string output;
};

// `environment` goes before the command, as "env -u NAME ".
GameRun RunGame(const std::string& args, const std::string& environment = "") {
  // The line goes through a shell, so an argument with blanks or shell signs must come quoted.
  // Standard error is merged into the same pipe, so the output holds both streams.
  const std::string command = environment + std::string(CARPOOL_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  // The loop above has read to the end of the output first, so the game cannot be stuck on a full
  // pipe. pclose then waits for it and gives a wait status, not the exit code: on Linux exit 2
  // comes back as 512, which WEXITSTATUS turns into 2.
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), output};
}

}  // namespace

TEST(GameExecutable, HeadlessFramesLeaveASignedSaveFile) {
  TempDir dir;
  const GameRun run = RunGame("--headless --data-dir " + dir.Path().string() + " --frames 2");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  engine::Json file = engine::Json::parse(ReadAll(dir / "SavedGame.json"));
  const std::string stored = file["HashOfSaveData"];
  // The signature covers the file with its own field empty, so the stored value is taken out
  // before the field is blanked. The text must then match what the game hashed byte for byte,
  // indent of 4 and order of keys included.
  file["HashOfSaveData"] = "";
  EXPECT_EQ(engine::Sha256Hex(file.dump(4)), stored);
  EXPECT_TRUE(file["PlaySceneJoined"].get<bool>());
  EXPECT_TRUE(std::filesystem::exists(dir / "carpool.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.sqlite"));
}

TEST(GameExecutable, TamperingIsReportedOnTheNextStart) {
  TempDir dir;
  ASSERT_EQ(RunGame("--headless --data-dir " + dir.Path().string() + " --frames 1").exitCode, 0);
  engine::Json file = engine::Json::parse(ReadAll(dir / "SavedGame.json"));
  file["Coins"]["value"] = 1000000.0;
  WriteAll(dir / "SavedGame.json", file.dump(4));
  const GameRun run = RunGame("--headless --data-dir " + dir.Path().string() + " --frames 1");
  EXPECT_NE(run.output.find("Tampering of Save Data occured! Hash calculated '"), std::string::npos) << run.output;
  EXPECT_NE(ReadAll(dir / "carpool.log").find("Tampering of Save Data occured!"), std::string::npos);
  EXPECT_EQ(engine::Json::parse(ReadAll(dir / "SavedGame.json"))["Coins"]["value"], 1000000.0);
}

TEST(GameExecutable, BadArgumentsAreRefusedWithUsage) {
  const GameRun run = RunGame("--frames many");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("--frames needs a whole number"), std::string::npos);
  EXPECT_NE(run.output.find("usage: carpool"), std::string::npos);
}

TEST(GameExecutable, ArgumentsThatCouldNeverEndOrDoNothingAreRefused) {
  struct Case {
    const char* args;
    const char* says;
  };
  // Some cases are wrong in themselves and some only together: 17 samples is past 16 and 30
  // February is no day, while --seconds 2 is refused for want of a --screenshot. nan compares
  // false with both 0 and 3600, so a check for "below or above" would let it by.
  for (const Case c : {
           Case{"--headless --level 1 --screenshot x.png --seconds inf", "--seconds needs a number of seconds from 0 to 3600"},
           Case{"--headless --level 1 --screenshot x.png --seconds nan", "--seconds needs a number of seconds from 0 to 3600"},
           Case{"--headless --level 1 --screenshot x.png --seconds 1e9", "--seconds needs a number of seconds from 0 to 3600"},
           Case{"--headless --level 1 --screenshot x.png --seconds -1", "--seconds needs a number of seconds from 0 to 3600"},
           Case{"--headless --level 1 --seconds 2", "--seconds is the moment of a --screenshot picture"},
           Case{"--level 1 --screenshot x.png", "--screenshot draws its picture headless"},
           Case{"--headless --autoplay 1 --screenshot x.png", "take no --screenshot"},
           Case{"--headless --level 2 --taps shuffle2", "--taps needs vehicle numbers from 1 on, shuffle, sort or vip:N"},
           Case{"--headless --level 2 --taps vip:0", "--taps needs vehicle numbers from 1 on, shuffle, sort or vip:N"},
           Case{"--headless --level 2 --taps vip:", "--taps needs vehicle numbers from 1 on, shuffle, sort or vip:N"},
           Case{"--headless --level 2 --taps 1,,2", "--taps needs vehicle numbers from 1 on, shuffle, sort or vip:N"},
           Case{"--headless --level 2 --boosters 1,2", "--boosters needs the stock of shuffle, VIP space and sort as S,V,P"},
           Case{"--headless --level 2 --boosters 1,-1,0", "--boosters needs the stock of shuffle, VIP space and sort as S,V,P"},
           Case{"--headless --level 2 --coins -5", "--coins needs a whole number of coins"},
           Case{"--headless --coins 50 --frames 1", "--boosters and --coins go with --level or --level-file"},
           Case{"--headless --autoplay 1 --boosters 1,1,1", "--boosters and --coins go with --level or --level-file"},
           Case{"--headless --now tomorrow --frames 1", "--now needs a local time as 2026-12-24T09:30:00"},
           Case{"--headless --now 2026-02-30T09:00:00 --frames 1", "--now needs a local time as 2026-12-24T09:30:00"},
           Case{"--headless --frames 1 --samples 17", "--samples needs a sample count from 0 to 16"},
           Case{"--headless --frames 1 --samples -2", "--samples needs a sample count from 0 to 16"},
           Case{"--headless --frames 1 --samples four", "--samples needs a sample count from 0 to 16"},
           Case{"--headless --frames 1 --store available-soon", "--store needs success, cancel, failure or missing"},
           Case{"--headless --frames 1 --ads sometimes", "--ads needs available, none, failing or no-reward-close, not 'sometimes'"},
           Case{"--headless --autoplay 2 --lose-level 0", "--lose-level needs a level number from 1 on"},
           Case{"--headless --frames 1 --lose-level 3", "--lose-level goes with --autoplay"},
       }) {
    const GameRun run = RunGame(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
  }
}

TEST(GameExecutable, SafeAreaInsetsAreFourPixelCountsThatLeaveSomeWindow) {
  const std::string wanted = "--safe-area needs four insets in pixels, TOP,BOTTOM,LEFT,RIGHT";
  for (const char* value : {"132,102,0", "132,102,0,0,0", "132,,0,0", "a,b,c,d", "-1,0,0,0", "132;102;0;0", "1e2,0,0,0", "", "9000,0,0,0"}) {
    // The single quotes matter: without them the shell would end the command at the first
    // semicolon of 132;102;0;0, and the empty value would vanish instead of reaching the game as
    // an empty argument.
    const GameRun run = RunGame(std::string("--headless --frames 1 --safe-area '") + value + "'");
    EXPECT_EQ(run.exitCode, 2) << value << "\n" << run.output;
    EXPECT_NE(run.output.find(wanted), std::string::npos) << value << "\n" << run.output;
  }
  // Checked against the window's size wherever --size stands.
  const GameRun tall = RunGame("--headless --frames 1 --safe-area 500,460,0,0");
  // Top and bottom take 500 + 460 = 960, exactly the window's height, so a rest of zero pixels is
  // already refused.
  EXPECT_EQ(tall.exitCode, 2);
  EXPECT_NE(tall.output.find("--safe-area 500,460,0,0 leaves nothing of the 540x960 window"), std::string::npos) << tall.output;
  // --size comes after --safe-area here, so the insets can be judged only once the size is known:
  // 600 + 500 = 1100 is more than the width of 1080.
  const GameRun wide = RunGame("--headless --frames 1 --safe-area 0,0,600,500 --size 1080x2340");
  EXPECT_NE(wide.output.find("leaves nothing"), std::string::npos) << wide.output;
  TempDir dir;
  const GameRun fits = RunGame("--headless --data-dir " + dir.Path().string() + " --frames 1 --size 1080x2340 --safe-area 500,460,0,0");
  EXPECT_EQ(fits.exitCode, 0) << fits.output;
}

TEST(GameExecutable, AssetsAndPictureFoldersAreFoundOrNamed) {
  TempDir dir;
  // A relative assets folder reads the same levels as an absolute one.
  const std::filesystem::path assets = std::filesystem::relative(CARPOOL_SOURCE_ASSETS);
  const GameRun relative = RunGame("--headless --data-dir " + dir.Path().string() + " --assets " + assets.string() +
                                   " --level 1 --taps 1 --until-outcome");
  EXPECT_EQ(relative.exitCode, 0) << relative.output;
  EXPECT_NE(relative.output.find("tap 1: "), std::string::npos) << relative.output;

  const GameRun wrong = RunGame("--headless --data-dir " + dir.Path().string() + " --assets " + (dir / "nowhere").string() + " --frames 1");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.output.find("no shipped data in " + (dir / "nowhere").string()), std::string::npos) << wrong.output;

  // A plain file stands where a parent folder is needed, so a-file/shots cannot be made whatever
  // rights the test runs with; a folder without write rights would not stop root.
  WriteAll(dir / "a-file", "");
  const GameRun screens = RunGame("--headless --data-dir " + (dir / "player").string() + " --screens " + (dir / "a-file" / "shots").string());
  EXPECT_EQ(screens.exitCode, 4);
  EXPECT_NE(screens.output.find("cannot make the folder for the screens"), std::string::npos) << screens.output;
}

// The runs that draw have their own suite: scripts/test runs drawing tests without the leak
// check, since Mesa leaves a few blocks behind at exit.
TEST(GameExecutablePictures, AScreenshotWithoutALevelPicturesTheWholeGame) {
  TempDir dir;
  const std::string picture = (dir / "game.png").string();
  const GameRun run = RunGame("--headless --data-dir " + (dir / "player").string() + " --screenshot " + picture + " --seconds 1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // A PNG file begins with one byte that is no letter, then the letters PNG, hence the start at 1.
  EXPECT_EQ(ReadAll(picture).substr(1, 3), "PNG");
}

// The same seed and taps deal the same shuffled board, to the byte of the picture; a board
// without the shuffle looks otherwise.
TEST(GameExecutablePictures, TheSameSeedAndTapsDealTheSameShuffledBoard) {
  TempDir dir;
  auto picture = [&](const std::string& name, const std::string& taps) {
    const std::string file = (dir / (name + ".png")).string();
    // Each picture gets a data folder of its own, so nothing saved by one run can change the next.
    // The stock of 1,0,0 holds one shuffle, and the tap uses it up.
    const GameRun run = RunGame("--headless --data-dir " + (dir / name).string() + " --level 2 --seed 9 --boosters 1,0,0 --taps " +
                                taps + " --screenshot " + file);
    // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a lambda
    // that returns a string.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("tap shuffle: used from stock (left 0)"), std::string::npos) << run.output;
    return ReadAll(file);
  };
  const std::string first = picture("first", "shuffle");
  ASSERT_EQ(first.substr(1, 3), "PNG");
  // EXPECT_TRUE on the comparison keeps a failure from printing the pictures' bytes as text, which
  // EXPECT_EQ would do.
  EXPECT_TRUE(first == picture("again", "shuffle")) << "same seed, same taps: the same picture";
  const std::string unshuffled = ReadAll([&] {
    const std::string file = (dir / "plain.png").string();
    RunGame("--headless --data-dir " + (dir / "plain").string() + " --level 2 --seed 9 --screenshot " + file);
    return file;
  }());
  ASSERT_EQ(unshuffled.substr(1, 3), "PNG");
  EXPECT_FALSE(first == unshuffled) << "the shuffle moved nothing";
}

// A newcomer's terminal shows what helps; the log file keeps every line as the game wrote it.
TEST(GameExecutable, InformationalLinesGoToTheLogFileAndAskedForToTheTerminal) {
  TempDir dir;
  const GameRun quiet = RunGame("--headless --data-dir " + dir.Path().string() + " --frames 2");
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("play_Scene"), std::string::npos) << quiet.output;
  EXPECT_NE(ReadAll(dir / "carpool.log").find("<color=#20E7B0>play_Scene</color>"), std::string::npos);
  TempDir other;
  const GameRun verbose = RunGame("--headless --data-dir " + other.Path().string() + " --frames 2 --verbose");
  // The line breaks on both sides make the check strict: in the marked form the words stand
  // between two colour tags, so they would not match.
  EXPECT_NE(verbose.output.find("\nplay_Scene\n"), std::string::npos) << "a pipe gets the plain words\n" << verbose.output;
}

// SIGTERM or SIGINT ends a headless run as a closed window does: the save points run.
TEST(GameExecutable, AStopSignalEndsTheRunAndTheGameIsSaved) {
  for (const int signal : {SIGTERM, SIGINT}) {
    TempDir dir;
    // A player who agreed to the privacy terms on an earlier start: level 1 begins by itself.
    testing_support::AgreeOnAFirstStart(dir.Path());
    // The log of that earlier start may already hold the line the wait below looks for, which
    // would end the wait before the new run is up.
    std::filesystem::remove(dir / "carpool.log");
    const std::string binary = CARPOOL_BINARY;
    const std::string dataDir = dir.Path().string();
    // fork gives the process id that kill needs, while RunGame has just a pipe and waits for the
    // end.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::freopen("/dev/null", "w", stderr);
      execl(binary.c_str(), binary.c_str(), "--headless", "--data-dir", dataDir.c_str(), "--frames", "100000000", nullptr);
      // Reached only when execl failed. _exit leaves at once, so the copy of the test process runs
      // no more tests and does not flush the parent's buffered output; 127 then fails the exit
      // code check.
      _exit(127);
    }
    // The scene is up once its start-up lines reach the log.
    for (int i = 0; i < 200 && ReadAll(dir / "carpool.log").find("Main Scene 0") == std::string::npos; ++i) usleep(50'000);
    // The wait above gives up after 200 x 50 ms = 10 s. The log line shows the scene, and this
    // short pause leaves the level time to begin, because the life is owed for quitting during
    // play.
    usleep(200'000);
    kill(child, signal);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) {
      // WNOHANG gives 0 while the child still runs and its id once it has ended. The loop must
      // stop then, because a child can be waited for only once. It allows 400 x 50 ms = 20 s.
      ended = waitpid(child, &status, WNOHANG) == child;
      if (!ended) usleep(50'000);
    }
    // Comes before the ASSERT below, which leaves the test: a child that ignored the signal would
    // otherwise run on. The second waitpid blocks until it is gone.
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "signal " << signal << " did not end the run";
    // The run must exit by itself; a process killed by the default action of the signal would fail
    // here. The code follows the shell's habit: 128 + 15 = 143 for SIGTERM, 128 + 2 = 130 for
    // SIGINT.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    // Quitting during play marks the level's life as owed: only the quit save points write it.
    engine::Preferences prefs;
    ASSERT_TRUE(prefs.Open(dir / "preferences.sqlite"));
    EXPECT_EQ(prefs.GetInt("DeductLifeFromGame"), 1) << "the quit save points ran after signal " << signal;
    EXPECT_TRUE(engine::Json::parse(ReadAll(dir / "SavedGame.json"))["PlaySceneJoined"].get<bool>());
  }
}

// A newcomer's first run on a machine without a display: the first screenful is the demo's
// own lines, with no library noise and no colour markup.
TEST(GameExecutablePictures, AFirstRunWithoutADisplayPrintsOnlyWhatHelps) {
  TempDir dir;
  // With neither --frames nor --headless, the game must find out by itself that there is no
  // display, and end by itself. The blank at the end of the env prefix keeps it apart from the
  // program's path.
  const GameRun run = RunGame("--data-dir " + dir.Path().string() + " --size 270x480", "env -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY ");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // rfind from position 0 can match only at the very start, so the result is 0 just when this line
  // comes before all other output of both streams.
  EXPECT_EQ(run.output.rfind("carpool: no display here; playing a short demo headless", 0), 0u) << run.output;
  EXPECT_EQ(run.output.find("XDG_RUNTIME_DIR"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("<color"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("outcome: won"), std::string::npos) << run.output;
}
