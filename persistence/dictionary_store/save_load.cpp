/*
 * Keeps named JSON texts in memory and mirrors them to one file with a digest of the entries. The
 * first Save loads the file. _dictionary is the working copy and _savedInformation the form
 * exchanged with the file; DictionaryToList and ListToDictionary copy between them. A file that
 * cannot be read as a store, or whose digest differs, gives way to an empty store.
 */
#include "persistence/dictionary_store/save_load.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/storage/files.h"
#include "engine/storage/sha256.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/save_system.h"
#include "persistence/save_record/save_writes.h"

namespace carpool {
namespace {

// Used for both the digest and the file text, so the two agree on entry shape and order.
// ReadDictionaryStore looks for the same two member names.
engine::Json EntriesJson(const std::vector<DictionaryParsing>& entries) {
  engine::Json list = engine::Json::array();
  for (const auto& e : entries) list.push_back(engine::Json{{"_key", e._key}, {"_value", e._value}});
  return list;
}

}  // namespace

DictionaryStoreRead ReadDictionaryStore(std::string_view text) {
  DictionaryStoreRead read;
  const auto json = engine::ParseJson(text, &read.problem);
  if (!json) return read;
  // Clears what was read so far, so a refused text never hands out half of its entries; readable
  // is still false at this point.
  const auto fail = [&](const char* why) {
    read.problem = why;
    read.information = {};
    return read;
  };
  if (!json->is_object()) return fail("the text is not a JSON object");
  // A missing "hashValue" or "_savedData" is no refusal: "{}" counts as readable, and the digest
  // comparison at the end then fails.
  if (auto hash = json->find("hashValue"); hash != json->end()) {
    if (!hash->is_string()) return fail("\"hashValue\" is not a text");
    read.information.hashValue = hash->get<std::string>();
  }
  if (auto list = json->find("_savedData"); list != json->end()) {
    if (!list->is_array()) return fail("\"_savedData\" is not a list");
    for (const auto& e : *list) {
      const auto key = e.is_object() ? e.find("_key") : e.end();
      const auto value = e.is_object() ? e.find("_value") : e.end();
      // The kind of the entry is tested first, so the iterators are followed only when both
      // members were found in an object.
      if (!e.is_object() || key == e.end() || value == e.end() || !key->is_string() || !value->is_string())
        return fail("an entry is not a \"_key\" and a \"_value\" text");
      read.information._savedData.push_back({key->get<std::string>(), value->get<std::string>()});
    }
  }
  read.readable = true;
  // Computed from the parsed entries rather than the file's bytes, so different spacing in the
  // file does not matter.
  read.digestMatches = SaveLoad::EntriesDigest(read.information._savedData) == read.information.hashValue;
  return read;
}

SaveLoad& SaveLoad::Of(engine::World& world) { return world.Service<SaveLoad>(); }

std::filesystem::path SaveLoad::GetPath() const {
  return world_.Service<engine::Storage>().PersistentFile(fileName + ".json");
}

void SaveLoad::SetEntry(const std::string& key, std::string value) {
  // A known key keeps its place and only its value changes; the order of entries is part of the
  // digest.
  auto it = std::find_if(_dictionary.begin(), _dictionary.end(), [&](auto& e) { return e.first == key; });
  if (it != _dictionary.end())
    it->second = std::move(value);
  else
    _dictionary.emplace_back(key, std::move(value));
}

std::string SaveLoad::EntriesDigest(const std::vector<DictionaryParsing>& entries) {
  return engine::Sha256Hex(engine::PrettyJson(EntriesJson(entries)));
}

void SaveLoad::DictionaryToList() {
  _savedInformation._savedData.clear();
  for (const auto& [key, value] : _dictionary) _savedInformation._savedData.push_back({key, value});
}

void SaveLoad::ListToDictionary() {
  _dictionary.clear();
  // Going through SetEntry merges repeated keys: a=1, b=2, a=3 becomes a=3, b=2.
  for (const auto& e : _savedInformation._savedData) SetEntry(e._key, e._value);
}

std::string DictionaryStoreText(const std::vector<DictionaryParsing>& entries) {
  engine::Json root = engine::Json::object();
  root["hashValue"] = SaveLoad::EntriesDigest(entries);
  root["_savedData"] = EntriesJson(entries);
  return engine::PrettyJson(root);
}

std::string SaveLoad::SavedJSON() {
  // Must come first: the digest and the text are both made from the list, which may lag behind
  // _dictionary.
  DictionaryToList();
  _savedInformation.hashValue = EntriesDigest(_savedInformation._savedData);
  return DictionaryStoreText(_savedInformation._savedData);
}

void SaveLoad::SaveProgress() {
  // A wiped player's level is not written back before the new game starts.
  if (world_.Service<ProgressWipe>().pending) return;
  std::string error;
  auto& writes = world_.Service<SaveWrites>();
  const std::string file = fileName + ".json";
  // A failed write leaves _dictionary as it is, so a later SaveProgress tries the same values
  // again.
  if (engine::WriteFileAtomic(GetPath(), SavedJSON(), &error, world_.Service<engine::Storage>().FlushesWrites()))
    writes.Succeeded(file);
  else
    writes.Failed(file, error);
}

void SaveLoad::DeleteProgress() {
  // With an error code, remove does not throw, and a file that is already gone is no error.
  std::error_code ec;
  std::filesystem::remove(GetPath(), ec);
}

void SaveLoad::StartEmpty() {
  DeleteProgress();
  _dictionary.clear();
  _savedInformation = {};
  // Makes the next Save go through LoadProgress again.
  isProgressLoaded = false;
}

void SaveLoad::LoadProgress() {
  const auto path = GetPath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    const auto text = engine::ReadFile(path);
    DictionaryStoreRead read;
    if (text)
      read = ReadDictionaryStore(*text);
    else
      read.problem = "the file cannot be read";
    if (!read.readable) {
      // Not a store at all: kept for inspection, and the store starts empty.
      auto aside = path;
      aside += ".corrupt";
      // Has to happen before SaveProgress, which writes a new file at the same path.
      std::filesystem::rename(path, aside, ec);
      _savedInformation = {};
      SaveProgress();
      world_.GetLog().Error("The dictionary store could not be read (" + read.problem + "); it was kept as " +
                            aside.filename().string() + " and starts empty.");
    } else if (read.digestMatches) {
      _savedInformation = std::move(read.information);
    } else {
      DeleteProgress();
      _savedInformation = {};
      SaveProgress();
      world_.GetLog().Warning("File tampering detected. Resetting Progress");
    }
    world_.GetLog().Info("Game Load Successful: " + path.string());
  } else {
    _savedInformation = {};
    SaveProgress();
    world_.GetLog().Info("New Game Creation Successful: " + path.string());
  }
  // Runs after every branch, so _dictionary matches whatever was accepted, and the flag is set
  // only once that is done.
  ListToDictionary();
  isProgressLoaded = true;
}

}  // namespace carpool
