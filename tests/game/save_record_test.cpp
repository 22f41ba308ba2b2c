// The signed save record: first start, digest, tampering, damage, deletion.
#include <gtest/gtest.h>


#include "engine/storage/json.h"
#include "engine/storage/sha256.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// The digest recomputed from the file alone: the six members the digest leaves out
// go back to their new-game values and the stored digest becomes empty.
std::string DigestFromFile(const engine::Json& file) {
  engine::Json copy = file;
  copy["TotalStars"] = 0;
  copy["CurrentLives"] = 5;
  copy["BoostersGuidePopup"] = {0, 0, 0};
  copy["HashOfSaveData"] = "";
  copy["DG_DragonIndex"] = 0;
  copy["DG_StageIndex"] = 0;
  return engine::Sha256Hex(copy.dump(4));
}

engine::Json ReadSave(const TempDir& dir) { return engine::Json::parse(ReadAll(dir / "SavedGame.json")); }

void EditSave(const TempDir& dir, const std::function<void(engine::Json&)>& edit) {
  engine::Json j = ReadSave(dir);
  edit(j);
  WriteAll(dir / "SavedGame.json", j.dump(4));
}

}  // namespace

TEST(SaveRecord, FirstStartGivesANewGameAndWritesASignedFile) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  SaveData& save = SaveData::Instance(*world);
  EXPECT_EQ(save.Coins.value, 0);
  EXPECT_EQ(save.CurrentMajorLevel, 1);
  EXPECT_EQ(save.CurrentLives, 5);
  EXPECT_EQ(save.BoostersAmount, (std::array<int, 3>{0, 0, 0}));
  EXPECT_TRUE(save.EasyPossibility && save.Music && save.SFX && save.Haptic);

  const engine::Json file = ReadSave(dir);
  const std::string hash = file["HashOfSaveData"];
  EXPECT_EQ(hash.size(), 64u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << hash;
  EXPECT_EQ(hash, DigestFromFile(file));
  std::vector<std::string> order;
  for (auto it = file.begin(); it != file.end(); ++it) order.push_back(it.key());
  EXPECT_EQ(order, (std::vector<std::string>{"Coins", "Music", "SFX", "Haptic", "CurrentMajorLevel", "LastLogoutTime",
                                             "StartPackActive", "RemoveAds", "TotalStars", "CurrentLives",
                                             "BoostersAmount", "BoostersGuidePopup", "IsHabitatGuideIsDone",
                                             "IsDailyGuideIsDone", "LastCompletedLevel", "timers", "HashOfSaveData",
                                             "DG_DragonIndex", "DG_StageIndex", "RateClicked", "BigFailIndex",
                                             "EasyPossibility", "GameDifficulty", "PlaySceneJoined",
                                             "CanShowStarterPack"}));
  EXPECT_EQ(file["Coins"].dump(), R"({"value":0.0})");
}

TEST(SaveRecord, ProgressSurvivesARestartAndUnchangedSavesAreByteIdentical) {
  TempDir dir;
  {
    auto world = MakeWorld(dir.Path());
    SaveData& save = SaveData::Instance(*world);
    save.Coins = Money(135);
    save.CurrentMajorLevel = 4;
    save.TotalStars = 7;
    save.BoostersAmount = {1, 2, 3};
    SaveSystem::SaveProgress(*world);
    const std::string once = ReadAll(dir / "SavedGame.json");
    SaveSystem::SaveProgress(*world);
    EXPECT_EQ(ReadAll(dir / "SavedGame.json"), once);
  }
  auto world = MakeWorld(dir.Path());
  const SaveData& save = SaveData::Instance(*world);
  EXPECT_EQ(save.Coins.value, 135);
  EXPECT_EQ(save.CurrentMajorLevel, 4);
  EXPECT_EQ(save.TotalStars, 7);
  EXPECT_EQ(save.BoostersAmount, (std::array<int, 3>{1, 2, 3}));
  EXPECT_FALSE(world->GetLog().AnyContains("Tampering"));
}

TEST(SaveRecord, EditsToSignedMembersAreReportedKeptAndResigned) {
  const struct {
    const char* member;
    engine::Json value;
  } cases[] = {{"Coins", {{"value", 99999.0}}}, {"CurrentMajorLevel", 50}, {"BoostersAmount", {9, 9, 9}}};
  for (const auto& c : cases) {
    TempDir dir;
    { (void)SaveData::Instance(*MakeWorld(dir.Path())); }
    const std::string before = ReadSave(dir)["HashOfSaveData"];
    EditSave(dir, [&](engine::Json& j) { j[c.member] = c.value; });

    auto world = MakeWorld(dir.Path());
    const SaveData& save = SaveData::Instance(*world);
    const engine::Json after = ReadSave(dir);
    const std::string line = "Tampering of Save Data occured! Hash calculated '" +
                             after["HashOfSaveData"].get<std::string>() + "' does not match Hash in SaveFile '" +
                             before + "'!";
    EXPECT_TRUE(world->GetLog().Contains(line)) << c.member;
    EXPECT_EQ(after[c.member], c.value) << "the edited value stays";
    EXPECT_EQ(after["HashOfSaveData"], DigestFromFile(after)) << "and is signed again";
    EXPECT_NE(save.HashOfSaveData, before);
  }
}

TEST(SaveRecord, EditsToUnsignedMembersAreAcceptedSilently) {
  TempDir dir;
  { (void)SaveData::Instance(*MakeWorld(dir.Path())); }
  EditSave(dir, [](engine::Json& j) {
    j["TotalStars"] = 40;
    j["CurrentLives"] = 2;
    j["DG_StageIndex"] = 3;
  });
  const std::string edited = ReadAll(dir / "SavedGame.json");
  auto world = MakeWorld(dir.Path());
  const SaveData& save = SaveData::Instance(*world);
  EXPECT_EQ(save.TotalStars, 40);
  EXPECT_EQ(save.CurrentLives, 2);
  EXPECT_FALSE(world->GetLog().AnyContains("Tampering"));
  EXPECT_EQ(ReadAll(dir / "SavedGame.json"), edited) << "nothing is written when the digest matches";
}

TEST(SaveRecord, AnOlderFileLoadsMissingMembersAtNewGameValues) {
  TempDir dir;
  WriteAll(dir / "SavedGame.json", R"({"Coins": {"value": 20}, "CurrentMajorLevel": 3, "Unknown": 1})");
  auto world = MakeWorld(dir.Path());
  const SaveData& save = SaveData::Instance(*world);
  EXPECT_EQ(save.Coins.value, 20);
  EXPECT_EQ(save.CurrentMajorLevel, 3);
  EXPECT_EQ(save.CurrentLives, 5);
  EXPECT_TRUE(save.EasyPossibility);
  EXPECT_TRUE(world->GetLog().AnyContains("Tampering")) << "it had no digest";
}

TEST(SaveRecord, AnUnreadableFileIsKeptAsideAndANewGameGoesOn) {
  for (const std::string& damaged : {std::string("{\"Coins\": {\"value\": 1"), std::string(""), std::string("[1,2]")}) {
    TempDir dir;
    WriteAll(dir / "SavedGame.json", damaged);
    auto world = MakeWorld(dir.Path());
    const SaveData& save = SaveData::Instance(*world);
    EXPECT_EQ(save.CurrentMajorLevel, 1);
    EXPECT_EQ(ReadAll(dir / "SavedGame.json.corrupt"), damaged);
    EXPECT_EQ(ReadSave(dir)["HashOfSaveData"], DigestFromFile(ReadSave(dir)));
    EXPECT_TRUE(world->GetLog().AnyContains("kept as SavedGame.json.corrupt"));
  }
}

TEST(SaveRecord, DeleteProgressRemovesTheFileAndEveryPreference) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  (void)SaveData::Instance(*world);
  auto& prefs = world->Service<engine::Storage>().Prefs();
  prefs.SetInt(PrefKeys::InfinityLives, 1);
  prefs.SetString(PrefKeys::ProfileName, "Ann");
  SaveSystem::DeleteProgress(*world);
  EXPECT_FALSE(std::filesystem::exists(dir / "SavedGame.json"));
  EXPECT_FALSE(prefs.HasKey(PrefKeys::InfinityLives));
  EXPECT_EQ(prefs.GetString(PrefKeys::ProfileName, PrefKeys::ProfileNameDefault), "User");
  SaveSystem::DeleteProgress(*world);  // no file: still fine
  EXPECT_EQ(SaveData::Instance(*world).CurrentLives, 5) << "the live record stays";
}

TEST(PreferenceKeys, CompositeKeysAreConcatenations) {
  EXPECT_EQ(PrefKeys::CurrentGarageLevel(2), "CurrentGarage2CurrentLevel");
  EXPECT_EQ(PrefKeys::HabitatItemLevel("item3", "hab1"), "item3hab1CurrentLevel");
  EXPECT_EQ(PrefKeys::HabitatItemCompleted("item3", "hab1"), "item3hab1Completed");
  EXPECT_STREQ(PrefKeys::CurrentGarageCompleted, "CurrentGarageCompleted");
  EXPECT_STREQ(PrefKeys::AllHabitatsCompleted, "allHabitatsAllHabitatCompleted");
  EXPECT_STREQ(PrefKeys::IsFirstTimeSounds, "IsFirstTimeSounds");
}
