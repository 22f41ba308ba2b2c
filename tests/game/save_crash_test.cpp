// Killing the game while it saves never leaves a missing, empty or unreadable save
// file, nor a damaged preferences store; killing it after a won level keeps the level; a
// data folder that cannot be written makes a headless run say so and fail.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>

#include "engine/storage/json.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// The game binary, headless, with its stdout on a pipe the test reads as it comes.
class RunningGame {
 public:
  RunningGame(const std::filesystem::path& dataDir, const std::string& autoplay) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int devNull = ::open("/dev/null", O_WRONLY);
      dup2(devNull, STDERR_FILENO);
      close(out[0]);
      const std::string data = dataDir.string();
      execl(CARPOOL_BINARY, CARPOOL_BINARY, "--headless", "--data-dir", data.c_str(), "--autoplay", autoplay.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
  }
  ~RunningGame() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }

  // Reads until a line starts with `prefix`; false when the game ended or `seconds` passed first.
  bool WaitForLine(const std::string& prefix, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (line.rfind(prefix, 0) == 0) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      std::array<char, 4096> chunk;
      const ssize_t n = read(fd_, chunk.data(), chunk.size());
      if (n <= 0) return false;
      buffer_.append(chunk.data(), static_cast<size_t>(n));
    }
  }

  // SIGKILL, and whether it was the kill that ended the game.
  bool Kill() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

struct Finished {
  int exitCode;
  std::string out;
  std::string err;
};

Finished RunToTheEnd(const std::filesystem::path& dataDir, const std::filesystem::path& errFile, const std::string& args) {
  const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir '" + dataDir.string() + "' " + args +
                              " 2>'" + errFile.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), out, ReadAll(errFile)};
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(SaveCrash, SigkillWhileSavingLeavesASoundFileEveryTime) {
  TempDir dir;
  {
    auto world = MakeWorld(dir.Path());
    SaveData::Instance(*world).Coins = Money(45);  // every record keeps coins = level x 45
    SaveSystem::SaveProgress(*world);
  }
  std::mt19937 random(20261223);
  int lastLevel = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto world = MakeWorld(dir.Path());
      SaveData& save = SaveData::Instance(*world);
      auto& prefs = world->Service<engine::Storage>().Prefs();
      for (int i = save.CurrentMajorLevel + 1;; ++i) {
        save.CurrentMajorLevel = i;
        save.Coins = Money(i * 45.0);
        save.timers = std::string(static_cast<size_t>(i % 200), 'x');
        SaveSystem::SaveProgress(*world);
        prefs.SetInt("round", i);
      }
    }
    usleep(std::uniform_int_distribution<int>(2000, 40000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string text = ReadAll(dir / "SavedGame.json");
    ASSERT_FALSE(text.empty()) << "round " << round;
    const engine::Json file = engine::Json::parse(text);
    auto world = MakeWorld(dir.Path());
    const SaveData& save = SaveData::Instance(*world);
    EXPECT_FALSE(world->GetLog().AnyContains("Tampering")) << "round " << round << ": the file is whole and signed";
    EXPECT_EQ(save.Coins.value, save.CurrentMajorLevel * 45.0);
    EXPECT_GE(save.CurrentMajorLevel, lastLevel);
    lastLevel = save.CurrentMajorLevel;
    auto& prefs = world->Service<engine::Storage>().Prefs();
    EXPECT_TRUE(prefs.IsPersistent()) << "round " << round;
    EXPECT_GE(prefs.GetInt("round"), 0);
  }
  EXPECT_GT(lastLevel, 1) << "the child got to save at all";
}

// The kill comes right after the game printed its second won level, long before the run of
// twenty would end: the next start goes on from the third level (or later) with the rewards.
TEST(SaveCrash, SigkillRightAfterAWonLevelKeepsTheLevelAndItsReward) {
  TempDir dir;
  {
    RunningGame game(dir.Path(), "20");
    ASSERT_TRUE(game.WaitForLine("level 2: won", 120)) << "the game printed its second won level";
    ASSERT_TRUE(game.Kill());
  }
  auto world = MakeWorld(dir.Path());
  const SaveData& save = SaveData::Instance(*world);
  // The game may have gone on a little before the kill landed, never back.
  EXPECT_GE(save.CurrentMajorLevel, 3);
  EXPECT_GE(save.Coins.value, 90);
  EXPECT_FALSE(world->GetLog().AnyContains("could not be read"));
}

// The data folder under a plain file: every write fails with "Not a directory". The run plays
// on, says it once, and ends with the save-failed exit code.
TEST(SaveCrash, AHeadlessRunThatCouldNotSaveSaysSoOnceAndExitsNonZero) {
  TempDir dir;
  WriteAll(dir / "plain", "not a folder");
  const Finished run = RunToTheEnd(dir / "plain" / "data", dir / "stderr.txt", "--autoplay 2");
  EXPECT_EQ(run.exitCode, 6) << run.err;
  EXPECT_NE(run.out.find("level 2: won"), std::string::npos) << "the game went on: " << run.out;
  EXPECT_EQ(Occurrences(run.err, "Could not write the save file"), 2u)
      << "once in the log, once in the closing line:\n" << run.err;
  EXPECT_NE(run.err.find("carpool: the progress of this run is not on disk: Could not write the save file"),
            std::string::npos) << run.err;

  TempDir fine;
  const Finished saved = RunToTheEnd(fine.Path(), fine / "stderr.txt", "--autoplay 1");
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(saved.err.find("Could not write"), std::string::npos) << saved.err;
}
