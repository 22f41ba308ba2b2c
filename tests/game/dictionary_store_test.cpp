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
  store.Save(SaveKeys::_level.Key, 5);
  EXPECT_TRUE(world->GetLog().Contains("New Game Creation Successful: " + (dir / "SaveData.json").string()));
  EXPECT_TRUE(engine::Json::parse(ReadAll(dir / "SaveData.json"))["_savedData"].empty()) << "nothing written yet";

  store.Save(SaveKeys::_level.Key, 12);
  store.Save(std::string("Other"), 1.5);
  store.SaveProgress();
  const engine::Json file = engine::Json::parse(ReadAll(dir / "SaveData.json"));
  ASSERT_EQ(file["_savedData"].size(), 2u);
  EXPECT_EQ(file["_savedData"][0]["_key"], "Level");
  EXPECT_EQ(file["_savedData"][0]["_value"], R"({"Value":[12]})");
  EXPECT_EQ(file["hashValue"].get<std::string>().size(), 64u);
}

TEST(DictionaryStore, ASoundFileLoadsAndAnEditedOneIsReset) {
  TempDir dir;
  {
    auto world = MakeWorld(dir.Path());
    SaveLoad::Of(*world).Save(std::string("Level"), 7);
    SaveLoad::Of(*world).SaveProgress();
  }
  {
    auto world = MakeWorld(dir.Path());
    SaveLoad::Of(*world).Save(std::string("Other"), 1);
    EXPECT_TRUE(world->GetLog().Contains("Game Load Successful: " + (dir / "SaveData.json").string()));
    EXPECT_EQ(SaveLoad::Of(*world).Entries().size(), 2u) << "the stored entry came back";
  }
  engine::Json j = engine::Json::parse(ReadAll(dir / "SaveData.json"));
  EXPECT_EQ(j["_savedData"].size(), 1u) << "Other was never written";
  j["_savedData"][0]["_value"] = R"({"Value":[99]})";
  WriteAll(dir / "SaveData.json", j.dump(4));

  auto world = MakeWorld(dir.Path());
  SaveLoad::Of(*world).Save(std::string("Other"), 1);
  EXPECT_TRUE(world->GetLog().Contains("File tampering detected. Resetting Progress"));
  EXPECT_EQ(SaveLoad::Of(*world).Entries().size(), 1u) << "only the new value is left";
  EXPECT_TRUE(engine::Json::parse(ReadAll(dir / "SaveData.json"))["_savedData"].empty());
}

TEST(DictionaryStore, AnUnparsableFileLeavesAUsableStore) {
  TempDir dir;
  WriteAll(dir / "SaveData.json", "{{{");
  auto world = MakeWorld(dir.Path());
  SaveLoad::Of(*world).Save(std::string("Level"), 3);
  SaveLoad::Of(*world).SaveProgress();
  EXPECT_EQ(engine::Json::parse(ReadAll(dir / "SaveData.json"))["_savedData"].size(), 1u);
}
