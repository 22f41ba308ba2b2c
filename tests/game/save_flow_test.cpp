// What the game keeps on disk while it is played: a won level and its reward reach the save
// file at once, the dictionary store follows the level, and a data folder that cannot be
// written is told to the player once while the game goes on.
#include <gtest/gtest.h>

#include "economy/coins/currency_manager.h"
#include "engine/storage/json.h"
#include "frame/level_progression/level_manager.h"
#include "persistence/dictionary_store/save_load.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "persistence/save_record/save_writes.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/screens/save_failure_notice.h"
#include "ui/screens/toast.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::ReadAll;
using testing_support::ShellWorld;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// The record as a new start of the game would find it now.
SaveData RecordOnDisk(const std::filesystem::path& dataDir) {
  auto fresh = MakeWorld(dataDir);
  return SaveData::Instance(*fresh);
}

// The level the dictionary store holds, or 0.
std::string StoredLevelValue(const std::filesystem::path& dataDir) {
  const auto file = engine::ParseJson(ReadAll(dataDir / "SaveData.json"));
  if (!file) return "";
  for (const auto& entry : (*file)["_savedData"])
    if (entry["_key"] == "Level") return entry["_value"].get<std::string>();
  return "";
}

size_t LinesWith(const engine::Log& log, const std::string& fragment) {
  size_t n = 0;
  for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}

}  // namespace

// No pause, no quit: another start of the game, while this one still runs, finds each won
// level with its reward.
TEST(SaveFlow, EachWonLevelAndItsRewardAreOnDiskWithoutAQuit) {
  TempDir dir;
  ShellWorld game(dir);
  EXPECT_FALSE(std::filesystem::exists(dir / "SaveData.json")) << "nothing won yet";
  for (int won = 1; won <= 2; ++won) {
    std::string error;
    ASSERT_TRUE(game.player->Play(1, [](const std::string&) {}, &error)) << error;
    ASSERT_FALSE(game.world->HasQuit());
    const SaveData onDisk = RecordOnDisk(dir.Path());
    EXPECT_EQ(onDisk.CurrentMajorLevel, won + 1);
    EXPECT_EQ(onDisk.LastCompletedLevel, won + 1);
    EXPECT_DOUBLE_EQ(onDisk.Coins.value, 45.0 * won) << "the reward of every level won";
    EXPECT_EQ(StoredLevelValue(dir.Path()), "{\"Value\":[" + std::to_string(won + 1) + "]}")
        << "the dictionary store holds the new level";
  }
}

// The data folder sits under a plain file (so no write can succeed, also for root): the game
// starts, plays and wins on in memory, and the player is told once.
TEST(SaveFlow, AnUnwritableDataFolderIsToldOnceAndTheGamePlaysOn) {
  TempDir dir;
  WriteAll(dir / "plain", "a file where the data folder's parent should be");
  const auto dataDir = dir / "plain" / "data";
  ShellWorld game(dataDir);
  game.player->Wait(1.0);
  const ToastLine* toast = game.world->Require<Toast>().Current();
  ASSERT_NE(toast, nullptr) << "the failure of the first save is told once the interface is up";
  EXPECT_EQ(toast->text, kSaveFailedNotice);
  std::string error;
  ASSERT_TRUE(game.player->Play(2, [](const std::string&) {}, &error)) << error;
  game.world->NotifyPause(true);
  game.world->NotifyPause(false);

  EXPECT_EQ(game.Levels().currentMajorLevel, 3) << "the game went on in memory";
  EXPECT_DOUBLE_EQ(game.Currency().totalCoins.value, 90);
  const engine::Log& log = game.world->GetLog();
  EXPECT_EQ(LinesWith(log, "Could not write the save file"), 1u);
  EXPECT_EQ(LinesWith(log, "Toast: " + std::string(kSaveFailedNotice)), 1u);
  EXPECT_GT(game.world->Service<SaveWrites>().FailureCount(), 3) << "every later save failed too, silently";
}
