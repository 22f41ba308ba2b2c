// The dictionary store: values in, one signed file out, reset on tampering.
#include <gtest/gtest.h>

#include "engine/storage/json.h"
#include "persistence/dictionary_store/save_keys.h"
#include "persistence/dictionary_store/save_load.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

TEST(DictionaryStore, FirstSaveCreatesTheFileAndValuesAreWrappedJson) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  SaveLoad& store = SaveLoad::Of(*world);
  // The first Save is what opens the store and creates its file. The value itself stays in memory,
  // which is why the file still has no entries below.
  store.Save(SaveKeys::_level.Key, 5);
  EXPECT_TRUE(world->GetLog().Contains("New Game Creation Successful: " + (dir / "SaveData.json").string()));
  EXPECT_TRUE(engine::Json::parse(ReadAll(dir / "SaveData.json"))["_savedData"].empty()) << "nothing written yet";

  // The same key again replaces the 5, so with "Other" there are two entries and not three.
  store.Save(SaveKeys::_level.Key, 12);
  store.Save(std::string("Other"), 1.5);
  store.SaveProgress();
  const engine::Json file = engine::Json::parse(ReadAll(dir / "SaveData.json"));
  ASSERT_EQ(file["_savedData"].size(), 2u);
  EXPECT_EQ(file["_savedData"][0]["_key"], "Level");
  // The value is a text that holds JSON of its own, not a nested object, so it is compared as a
  // string.
  EXPECT_EQ(file["_savedData"][0]["_value"], R"({"Value":[12]})");
  EXPECT_EQ(file["hashValue"].get<std::string>().size(), 64u);
}

// Three worlds use the folder one after another: the first writes it, the second loads it
// untouched, and the third meets the edited file.
TEST(DictionaryStore, ASoundFileLoadsAndAnEditedOneIsReset) {
  TempDir dir;
  {
    auto world = MakeWorld(dir.Path());
    SaveLoad::Of(*world).Save(std::string("Level"), 7);
    SaveLoad::Of(*world).SaveProgress();
  }
  {
    auto world = MakeWorld(dir.Path());
    // Nothing is loaded until the store is first used, so this Save also triggers the load that
    // the next lines check.
    SaveLoad::Of(*world).Save(std::string("Other"), 1);
    EXPECT_TRUE(world->GetLog().Contains("Game Load Successful: " + (dir / "SaveData.json").string()));
    EXPECT_EQ(SaveLoad::Of(*world).Entries().size(), 2u) << "the stored entry came back";
  }
  engine::Json j = engine::Json::parse(ReadAll(dir / "SaveData.json"));
  EXPECT_EQ(j["_savedData"].size(), 1u) << "Other was never written";
  // The value changes from 7 to 99 while the stored digest stays as it was, so the two no longer
  // match.
  j["_savedData"][0]["_value"] = R"({"Value":[99]})";
  WriteAll(dir / "SaveData.json", j.dump(4));

  auto world = MakeWorld(dir.Path());
  SaveLoad::Of(*world).Save(std::string("Other"), 1);
  EXPECT_TRUE(world->GetLog().Contains("File tampering detected. Resetting Progress"));
  EXPECT_EQ(SaveLoad::Of(*world).Entries().size(), 1u) << "only the new value is left";
  // The reset reaches the disk at once: the edited entry is gone from the file, and "Other" is
  // still only in memory.
  EXPECT_TRUE(engine::Json::parse(ReadAll(dir / "SaveData.json"))["_savedData"].empty());
}

// This text is not JSON at all, so there is nothing to load; the store must still take a value and
// write a good file over it.
TEST(DictionaryStore, AnUnparsableFileLeavesAUsableStore) {
  TempDir dir;
  WriteAll(dir / "SaveData.json", "{{{");
  auto world = MakeWorld(dir.Path());
  SaveLoad::Of(*world).Save(std::string("Level"), 3);
  SaveLoad::Of(*world).SaveProgress();
  EXPECT_EQ(engine::Json::parse(ReadAll(dir / "SaveData.json"))["_savedData"].size(), 1u);
}

// A file that is no store (a digest that is not a text, entries of the wrong kind) is kept
// aside; the store starts empty, takes values and is written.
TEST(DictionaryStore, AFileOfTheWrongShapeIsKeptAsideAndTheStoreStartsEmpty) {
  // Apart from the last, a bare list, each is an object with the expected names and something of
  // the wrong kind: the digest, the list, a key, an entry, or a number beyond what a double can
  // hold (about 1.8e308).
  const std::string texts[] = {
      ReadAll(testing_support::FixturesFolder() / "saves" / "dictionary_hash_not_text.json"),
      R"({"hashValue": null, "_savedData": []})",
      R"({"hashValue": "", "_savedData": {"_key": "Level"}})",
      R"({"hashValue": "", "_savedData": [{"_key": 1, "_value": "x"}]})",
      R"({"hashValue": "", "_savedData": [5]})",
      R"({"hashValue": "", "_savedData": [{"_key": "Level", "_value": 1e400}]})",
      "[1]",
  };
  for (const std::string& text : texts) {
    TempDir dir;
    WriteAll(dir / "SaveData.json", text);
    auto world = MakeWorld(dir.Path());
    ASSERT_NO_THROW(SaveLoad::Of(*world).Save(SaveKeys::_level.Key, 3)) << text;
    SaveLoad::Of(*world).SaveProgress();
    // The copy must equal the original text exactly, so nothing the player had is lost when the
    // new file takes its place.
    EXPECT_EQ(ReadAll(dir / "SaveData.json.corrupt"), text);
    EXPECT_TRUE(world->GetLog().AnyContains("it was kept as SaveData.json.corrupt and starts empty")) << text;
    const engine::Json file = engine::Json::parse(ReadAll(dir / "SaveData.json"));
    ASSERT_EQ(file["_savedData"].size(), 1u) << text;
    EXPECT_EQ(file["_savedData"][0]["_value"], R"({"Value":[3]})");
  }
}

// What a fuzz target checks: any text reads without throwing; a sound one reads back as written.
TEST(DictionaryStore, AnyTextReadsAndASoundOneReadsBackItsEntries) {
  for (const char* text : {"", "{}", "{\"hashValue\": []}", "{\"_savedData\": [{}]}", "1e400", "\"x\""}) {
    DictionaryStoreRead read;
    ASSERT_NO_THROW(read = ReadDictionaryStore(text)) << text;
    // The test does not say which of these texts are readable, only that a refusal comes with a
    // reason.
    if (!read.readable) {
      EXPECT_FALSE(read.problem.empty()) << text;
    }
  }
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  SaveLoad::Of(*world).Save(std::string("Level"), 7);
  SaveLoad::Of(*world).Save(std::string("Other"), 2.5);
  SaveLoad::Of(*world).SaveProgress();
  const DictionaryStoreRead read = ReadDictionaryStore(ReadAll(dir / "SaveData.json"));
  ASSERT_TRUE(read.readable && read.digestMatches);
  ASSERT_EQ(read.information._savedData.size(), 2u);
  EXPECT_EQ(read.information._savedData[1]._key, "Other");
  EXPECT_EQ(read.information._savedData[1]._value, R"({"Value":[2.5]})");
  // Reading and matching are separate answers: this text has the right shape, but "0" is not the
  // digest of an empty list.
  EXPECT_FALSE(ReadDictionaryStore(R"({"hashValue": "0", "_savedData": []})").digestMatches);
}
