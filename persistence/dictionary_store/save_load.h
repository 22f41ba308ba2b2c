#pragma once
// A general-purpose store of named values (JSON texts), written to "SaveData.json"
// in the persistent folder with a SHA-256 digest of its entries. The game writes it
// and never reads values back.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "persistence/dictionary_store/json_helper.h"
#include "engine/core/world_part.h"

namespace engine {
class World;
}

namespace carpool {

struct DictionaryParsing {
  std::string _key;
  std::string _value;
  friend bool operator==(const DictionaryParsing&, const DictionaryParsing&) = default;
};

struct SavedInformation {
  std::string hashValue;
  std::vector<DictionaryParsing> _savedData;
};

// What the text of a dictionary store file holds, read without a world or a file.
struct DictionaryStoreRead {
  bool readable = false;   // a JSON object whose members have the store's kinds
  std::string problem;     // why it is not readable
  SavedInformation information;
  bool digestMatches = false;
};

// Reads a dictionary store text; never throws, whatever the text.
DictionaryStoreRead ReadDictionaryStore(std::string_view text);
// The store file's text for `entries`, signed with their digest; ReadDictionaryStore of it
// gives the same entries back with a matching digest.
std::string DictionaryStoreText(const std::vector<DictionaryParsing>& entries);

class SaveLoad : public engine::WorldPart {
 public:
  explicit SaveLoad(engine::World& world) : world_(world) {}

  // The world's store.
  static SaveLoad& Of(engine::World& world);

  // Puts a value in (loading the store first); nothing is written until SaveProgress.
  template <class T>
  void Save(const std::string& key, const T& value) {
    if (!isProgressLoaded) LoadProgress();
    SetEntry(key, JsonHelper::ToJson(std::vector<T>{value}, false));
  }
  // Writes the file; a failure is reported to SaveWrites and leaves the old file.
  void SaveProgress();
  void DeleteProgress();
  // Deletes the file and forgets every entry: the next Save starts a new store.
  void StartEmpty();

  const std::vector<std::pair<std::string, std::string>>& Entries() const { return _dictionary; }
  std::filesystem::path GetPath() const;
  // The digest of an entry list: SHA-256 of its pretty JSON.
  static std::string EntriesDigest(const std::vector<DictionaryParsing>& entries);

  std::string fileName = "SaveData";
  bool isProgressLoaded = false;

 private:
  void LoadProgress();
  void SetEntry(const std::string& key, std::string value);
  std::string SavedJSON();
  void DictionaryToList();
  void ListToDictionary();

  engine::World& world_;
  std::vector<std::pair<std::string, std::string>> _dictionary;  // enumeration order = insertion order
  SavedInformation _savedInformation;
};

}  // namespace carpool
