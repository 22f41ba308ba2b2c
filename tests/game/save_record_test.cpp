// The signed save record: first start, digest, tampering, damage, deletion.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/storage/json.h"
#include "engine/storage/sha256.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "persistence/save_record/save_writes.h"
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
  // Works on a copy, so the caller can still compare the file's own members afterwards. Assigning
  // to a key that is already there keeps its place in the text, which matters because the digest
  // covers the dumped text and not just the values.
  engine::Json copy = file;
  copy["TotalStars"] = 0;
  copy["CurrentLives"] = 5;
  copy["BoostersGuidePopup"] = {0, 0, 0};
  // The stored digest cannot be part of what it signs, so it is emptied before hashing. Saving an
  // unchanged record therefore gives the same digest again.
  copy["HashOfSaveData"] = "";
  copy["DG_DragonIndex"] = 0;
  copy["DG_StageIndex"] = 0;
  // The four-space indent is part of the hashed text. Another indent would give another digest for
  // the same values.
  return engine::Sha256Hex(copy.dump(4));
}

engine::Json ReadSave(const TempDir& dir) { return engine::Json::parse(ReadAll(dir / "SavedGame.json")); }

// Changes the file behind the game's back. The stored digest stays as it was unless the edit
// touches it, so a change to a signed member leaves a mismatch for the next load to find.
void EditSave(const TempDir& dir, const std::function<void(engine::Json&)>& edit) {
  engine::Json j = ReadSave(dir);
  edit(j);
  WriteAll(dir / "SavedGame.json", j.dump(4));
}

}  // namespace

TEST(SaveRecord, FirstStartGivesANewGameAndWritesASignedFile) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  // Asking for the record is enough to create the file. No SaveProgress call comes before the file
  // is read below.
  SaveData& save = SaveData::Instance(*world);
  EXPECT_EQ(save.Coins.value, 0);
  EXPECT_EQ(save.CurrentMajorLevel, 1);
  EXPECT_EQ(save.CurrentLives, 5);
  EXPECT_EQ(save.BoostersAmount, (std::array<int, 3>{0, 0, 0}));
  EXPECT_TRUE(save.EasyPossibility && save.Music && save.SFX && save.Haptic);

  const engine::Json file = ReadSave(dir);
  const std::string hash = file["HashOfSaveData"];
  // SHA-256 gives 32 bytes, which are 64 hex digits. The next check finds no character outside the
  // lower-case digits.
  EXPECT_EQ(hash.size(), 64u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << hash;
  EXPECT_EQ(hash, DigestFromFile(file));
  std::vector<std::string> order;
  for (auto it = file.begin(); it != file.end(); ++it) order.push_back(it.key());
  // The member order is compared as well as the names, because the digest is taken over the text.
  // Moving a member changes the digest even when no value changes.
  EXPECT_EQ(order, (std::vector<std::string>{"Coins", "Music", "SFX", "Haptic", "CurrentMajorLevel", "LastLogoutTime",
                                             "StartPackActive", "RemoveAds", "TotalStars", "CurrentLives",
                                             "BoostersAmount", "BoostersGuidePopup", "IsHabitatGuideIsDone",
                                             "IsDailyGuideIsDone", "LastCompletedLevel", "timers", "HashOfSaveData",
                                             "DG_DragonIndex", "DG_StageIndex", "RateClicked", "BigFailIndex",
                                             "EasyPossibility", "GameDifficulty", "PlaySceneJoined",
                                             "CanShowStarterPack"}));
  // Coins are written as a floating-point number inside an object, so zero reads 0.0 and not 0.
  // That spelling goes into the digest too.
  EXPECT_EQ(file["Coins"].dump(), R"({"value":0.0})");
}

TEST(SaveRecord, ProgressSurvivesARestartAndUnchangedSavesAreByteIdentical) {
  TempDir dir;
  {
    // The first world lives in its own block and is gone before the second opens the same folder,
    // so the values checked at the end can have come only from disk.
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
  // TotalStars was saved as 7 although the digest counts it as 0. Signing and checking must both
  // put it back, or this ordinary restart would be reported as tampering.
  EXPECT_FALSE(world->GetLog().AnyContains("Tampering"));
}

TEST(SaveRecord, EditsToSignedMembersAreReportedKeptAndResigned) {
  const struct {
    const char* member;
    // A braced list of name and value pairs becomes a JSON object, and a list of plain numbers an
    // array. So Coins gets {"value":99999.0} and BoostersAmount gets [9,9,9].
    engine::Json value;
  } cases[] = {{"Coins", {{"value", 99999.0}}}, {"CurrentMajorLevel", 50}, {"BoostersAmount", {9, 9, 9}}};
  for (const auto& c : cases) {
    TempDir dir;
    { (void)SaveData::Instance(*MakeWorld(dir.Path())); }
    const std::string before = ReadSave(dir)["HashOfSaveData"];
    EditSave(dir, [&](engine::Json& j) { j[c.member] = c.value; });

    auto world = MakeWorld(dir.Path());
    const SaveData& save = SaveData::Instance(*world);
    // Read after the record was asked for, because that load already signs the file again. The
    // digest found here is the calculated one named in the log line, while the one taken before
    // the edit is the stored one.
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

// These three members are among the six that go back to new-game values before hashing. Stars can
// go from 0 to 40 and the digest still matches, so the edited values are taken as they are.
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
  // The text has no HashOfSaveData, so the comparison fails and the load is reported, yet its two
  // known members are kept. The member the record does not know does not stop the load.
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
  const struct {
    std::string text;
    const char* why;  // in the log line
  } cases[] = {
      {"{\"Coins\": {\"value\": 1", "parse error"},
      {"", "parse error"},
      {"[1,2]", "not a JSON object"},
      // Good JSON syntax with a number no double holds: the parser's out-of-range error.
      {ReadAll(testing_support::FixturesFolder() / "saves" / "coins_out_of_range.json"), "number overflow"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteAll(dir / "SavedGame.json", c.text);
    auto world = MakeWorld(dir.Path());
    // A pointer carries the record out of the no-throw check. A reference would have to be bound
    // inside the checked statement and could not be used after it.
    const SaveData* save = nullptr;
    ASSERT_NO_THROW(save = &SaveData::Instance(*world)) << c.why;
    EXPECT_EQ(save->CurrentMajorLevel, 1) << c.why;
    EXPECT_EQ(save->Coins.value, 0) << c.why;
    // The copy set aside must hold the exact bytes that were found, even for the empty text, since
    // a new signed file now stands under the old name.
    EXPECT_EQ(ReadAll(dir / "SavedGame.json.corrupt"), c.text) << c.why;
    EXPECT_EQ(ReadSave(dir)["HashOfSaveData"], DigestFromFile(ReadSave(dir))) << c.why;
    EXPECT_TRUE(world->GetLog().AnyContains("kept as SavedGame.json.corrupt")) << c.why;
    EXPECT_TRUE(world->GetLog().AnyContains(c.why)) << c.why;
  }
}

// A member that cannot be taken (a number that is not whole, outside the member's range or
// past 32 bits, or a value of the wrong kind) goes back to its new-game value with one line
// naming it; everything else in the file stays.
TEST(SaveRecord, AMemberOutOfRangeFallsBackAloneAndIsNamedInTheLog) {
  const struct {
    const char* member;
    engine::Json value;
    // The expected value is the new-game one, not the saved one and not a cut-down number. For
    // lives, 4294967298 less 2^32 would be a believable 2, but 5 is expected. For the level, 3.5
    // must not become 3.
    engine::Json loaded;  // what the record holds afterwards
  } cases[] = {
      {"CurrentMajorLevel", 1e30, 1},
      {"CurrentMajorLevel", -2147483648LL, 1},
      {"CurrentMajorLevel", 0, 1},
      {"CurrentMajorLevel", 4294967299LL, 1},  // wraps to 3 when cut to 32 bits
      {"CurrentMajorLevel", 3.5, 1},
      {"CurrentLives", 4294967298LL, 5},
      {"CurrentLives", -1, 5},
      {"TotalStars", -1e300, 0},
      {"LastCompletedLevel", 18446744073709551615ULL, 1},
      {"DG_StageIndex", "two", 0},
      {"BigFailIndex", nullptr, 0},
      {"Music", "yes", true},
      {"timers", 12, ""},
      {"Coins", {{"value", "many"}}, {{"value", 0.0}}},
      {"Coins", 90, {{"value", 0.0}}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    {
      auto world = MakeWorld(dir.Path());
      SaveData& save = SaveData::Instance(*world);
      // The file starts with values that differ from a new game's. If one bad member reset the
      // whole record, coins would be 0 instead of 90 and the checks below would notice.
      save.Coins = Money(90);
      save.CurrentMajorLevel = 3;
      save.LastCompletedLevel = 3;
      save.BoostersAmount = {1, 2, 3};
      SaveSystem::SaveProgress(*world);
    }
    EditSave(dir, [&](engine::Json& j) { j[c.member] = c.value; });
    // Taken before the load, because loading repairs and rewrites the file. This is the text the
    // .corrupt copy is compared with.
    const std::string edited = ReadAll(dir / "SavedGame.json");
    const std::string shown = c.member + std::string(" = ") + c.value.dump();

    auto world = MakeWorld(dir.Path());
    const SaveData* save = nullptr;
    ASSERT_NO_THROW(save = &SaveData::Instance(*world)) << shown;
    // Turning the record back into JSON lets one check look up whichever member the case names,
    // whatever its type.
    const engine::Json loaded = engine::Json(*save);
    EXPECT_EQ(loaded[c.member], c.loaded) << shown;
    // The neighbouring members must keep their saved values. Coins and the level are left out of
    // this check when they are the member that was damaged.
    if (std::string(c.member) != "Coins") {
      EXPECT_EQ(save->Coins.value, 90) << shown;
    }
    if (std::string(c.member) != "CurrentMajorLevel") {
      EXPECT_EQ(save->CurrentMajorLevel, 3) << shown;
    }
    EXPECT_EQ(save->BoostersAmount, (std::array<int, 3>{1, 2, 3})) << shown;

    int named = 0;
    for (const auto& line : world->GetLog().Lines())
      named += line.text.find("The save member " + std::string(c.member) + " holds") != std::string::npos;
    EXPECT_EQ(named, 1) << shown;
    EXPECT_EQ(ReadAll(dir / "SavedGame.json.corrupt"), edited) << shown << ": the file as it was is kept";
    EXPECT_EQ(ReadSave(dir)[c.member], c.loaded) << shown << ": the repaired record is written";
    EXPECT_EQ(ReadSave(dir)["HashOfSaveData"], DigestFromFile(ReadSave(dir))) << shown;
  }
}

TEST(SaveRecord, ABoosterCountOutOfRangeFallsBackAloneInItsList) {
  TempDir dir;
  { (void)SaveData::Instance(*MakeWorld(dir.Path())); }
  // Four entries go into a list of three. The 4 stays, 1e30 and -7 each become 0, and the fourth
  // entry, 9, is dropped, which gives {4, 0, 0}. The log counts entries from 0, so the two bad
  // ones are [1] and [2].
  EditSave(dir, [](engine::Json& j) { j["BoostersAmount"] = {4, 1e30, -7, 9}; });
  auto world = MakeWorld(dir.Path());
  EXPECT_EQ(SaveData::Instance(*world).BoostersAmount, (std::array<int, 3>{4, 0, 0}));
  EXPECT_TRUE(world->GetLog().AnyContains("The save member BoostersAmount[1] holds 1e+30"));
  EXPECT_TRUE(world->GetLog().AnyContains("The save member BoostersAmount[2] holds -7"));
  EXPECT_FALSE(world->GetLog().AnyContains("BoostersAmount[0]"));
}

// What a fuzz target checks: any text reads without throwing, and whatever it read, saved and
// read again, comes back the same, undamaged and signed.
TEST(SaveRecord, AnyTextReadsAndWhatItReadsRoundTrips) {
  const std::string texts[] = {
      "",
      "null",
      "{\"CurrentMajorLevel\": 12, \"Coins\": {\"value\": 1.25e300}, \"timers\": \"A|2025-01-01 00:00:00;\"}",
      "{\"CurrentMajorLevel\": 1e30, \"BoostersAmount\": [1, \"x\"], \"Music\": 0}",
      "{\"Coins\": {\"value\": -0.0}, \"GameDifficulty\": \"caf\u00e9\", \"BoostersGuidePopup\": []}",
      "{\"BoostersAmount\": {\"a\": 1}, \"HashOfSaveData\": 3}",
      ReadAll(testing_support::FixturesFolder() / "saves" / "coins_out_of_range.json"),
  };
  for (const std::string& text : texts) {
    SaveRecordRead read;
    ASSERT_NO_THROW(read = ReadSaveRecord(text)) << text;
    // Unreadable text must come back with a reason and an untouched new-game record, so a caller
    // can go on with the record in either case.
    if (!read.readable) {
      EXPECT_FALSE(read.problem.empty()) << text;
      EXPECT_EQ(read.record, SaveData()) << text;
      continue;
    }
    const SaveRecordRead again = ReadSaveRecord(SignedSaveText(read.record));
    EXPECT_TRUE(again.readable && again.digestMatches && again.damage.empty()) << text;
    // The first read may hold a missing or outdated digest, while the second holds the fresh one.
    // Setting it here lets the whole records be compared, so a new member is covered once equality
    // includes it.
    SaveData expected = read.record;
    expected.HashOfSaveData = again.calculatedDigest;
    EXPECT_EQ(again.record, expected) << text;
  }
  // Index 3 is the text with the level 1e30, the booster "x" and Music as the number 0. Its
  // booster list also lacks a third entry, but a missing entry is not counted as damage, so the
  // total is three.
  const SaveRecordRead damaged = ReadSaveRecord(texts[3]);
  EXPECT_EQ(damaged.damage.size(), 3u) << "the level, the second booster and the music switch";
  EXPECT_EQ(damaged.record.BoostersAmount[0], 1);
  EXPECT_FALSE(damaged.digestMatches);
}

// A save that cannot be written leaves the file that was there, says so once, and is said
// again only after a write went through in between.
TEST(SaveRecord, AFailedWriteKeepsTheOldFileAndIsSaidOnce) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  SaveData& save = SaveData::Instance(*world);
  save.Coins = Money(45);
  SaveSystem::SaveProgress(*world);
  const std::string before = ReadAll(dir / "SavedGame.json");
  // A folder where the temporary file goes: the write fails, also for root.
  const auto blocker = dir / ("SavedGame.json.tmp" + std::to_string(::getpid()));
  // The folder must have exactly the name the writer gives its temporary file, process id
  // included. With another name the writes would succeed and the test would check nothing.
  std::filesystem::create_directory(blocker);
  int told = 0;
  world->Service<SaveWrites>().StartedFailing.Subscribe(&told, "test", [&](const std::string&) { ++told; });
  for (int i = 0; i < 4; ++i) {
    // Each round changes the coins, so there is something new to save. The last round leaves 90 +
    // 3 = 93 in memory, the value expected on disk once writing works again.
    save.Coins = Money(90.0 + i);
    SaveSystem::SaveProgress(*world);
  }
  EXPECT_EQ(ReadAll(dir / "SavedGame.json"), before);
  int lines = 0;
  for (const auto& line : world->GetLog().Lines()) lines += line.text.find("Could not write the save file") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(world->Service<SaveWrites>().Failing());
  // The counter goes up with each failed save, 4 here, while the log line and the event come once
  // for the whole run of failures.
  EXPECT_EQ(world->Service<SaveWrites>().FailureCount(), 4);

  std::filesystem::remove(blocker);
  SaveSystem::SaveProgress(*world);
  // Failing follows the latest write and clears after a success. AnyFailed remembers that some
  // write failed earlier and stays set.
  EXPECT_FALSE(world->Service<SaveWrites>().Failing());
  EXPECT_TRUE(world->Service<SaveWrites>().AnyFailed()) << "the run still had a failure";
  EXPECT_EQ(ReadSave(dir)["Coins"]["value"], 93.0);
  std::filesystem::create_directory(blocker);
  SaveSystem::SaveProgress(*world);
  EXPECT_EQ(told, 2) << "failing again after a recovery is news again";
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
  // Deleting twice must be harmless. The second call finds no file, because the first one removed
  // it and did not write a new one.
  SaveSystem::DeleteProgress(*world);  // no file: still fine
  EXPECT_EQ(SaveData::Instance(*world).CurrentLives, 5) << "the live record stays";
}

TEST(PreferenceKeys, CompositeKeysAreConcatenations) {
  // These strings are the names the preferences are stored under. Changing how they are joined
  // would leave values already on a player's device under names that are no longer looked up.
  EXPECT_EQ(PrefKeys::CurrentGarageLevel(2), "CurrentGarage2CurrentLevel");
  EXPECT_EQ(PrefKeys::HabitatItemLevel("item3", "hab1"), "item3hab1CurrentLevel");
  EXPECT_EQ(PrefKeys::HabitatItemCompleted("item3", "hab1"), "item3hab1Completed");
  // The fixed keys are C strings, so they are compared by content. EXPECT_EQ would compare their
  // addresses.
  EXPECT_STREQ(PrefKeys::CurrentGarageCompleted, "CurrentGarageCompleted");
  EXPECT_STREQ(PrefKeys::AllHabitatsCompleted, "allHabitatsAllHabitatCompleted");
  EXPECT_STREQ(PrefKeys::IsFirstTimeSounds, "IsFirstTimeSounds");
}
