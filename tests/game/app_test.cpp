// The game executable, run as a player's machine runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "engine/storage/json.h"
#include "engine/storage/sha256.h"
#include "support/test_world.h"

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

struct GameRun {
  int exitCode;
  std::string output;
};

GameRun RunGame(const std::string& args) {
  const std::string command = std::string(CARPOOL_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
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
