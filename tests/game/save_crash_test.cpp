// Killing the game while it saves never leaves a missing, empty or unreadable save
// file, nor a damaged preferences store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/storage/json.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::ReadAll;
using testing_support::TempDir;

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
