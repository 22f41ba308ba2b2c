#include "persistence/dictionary_store/save_load.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/storage/files.h"
#include "engine/storage/sha256.h"
#include "engine/storage/storage.h"

namespace carpool {
namespace {

engine::Json EntriesJson(const std::vector<DictionaryParsing>& entries) {
  engine::Json list = engine::Json::array();
  for (const auto& e : entries) list.push_back(engine::Json{{"_key", e._key}, {"_value", e._value}});
  return list;
}

}  // namespace

SaveLoad& SaveLoad::Of(engine::World& world) { return world.Service<SaveLoad>(); }

std::filesystem::path SaveLoad::GetPath() const {
  return world_.Service<engine::Storage>().PersistentFile(fileName + ".json");
}

void SaveLoad::SetEntry(const std::string& key, std::string value) {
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
  for (const auto& e : _savedInformation._savedData) SetEntry(e._key, e._value);
}

std::string SaveLoad::SavedJSON() {
  DictionaryToList();
  _savedInformation.hashValue = EntriesDigest(_savedInformation._savedData);
  engine::Json root = engine::Json::object();
  root["hashValue"] = _savedInformation.hashValue;
  root["_savedData"] = EntriesJson(_savedInformation._savedData);
  return engine::PrettyJson(root);
}

void SaveLoad::SaveProgress() {
  std::string error;
  if (!engine::WriteFileAtomic(GetPath(), SavedJSON(), &error))
    world_.GetLog().Error("Could not write the dictionary store: " + error);
}

void SaveLoad::DeleteProgress() {
  std::error_code ec;
  std::filesystem::remove(GetPath(), ec);
}

void SaveLoad::LoadProgress() {
  const auto path = GetPath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    const auto text = engine::ReadFile(path);
    const auto json = text ? engine::ParseJson(*text) : std::nullopt;
    bool sound = json && json->is_object();
    SavedInformation read;
    if (sound) {
      read.hashValue = json->value("hashValue", std::string{});
      auto list = json->find("_savedData");
      if (list != json->end() && list->is_array()) {
        for (const auto& e : *list) {
          if (!e.is_object() || !e.contains("_key") || !e["_key"].is_string() || !e.contains("_value") ||
              !e["_value"].is_string()) {
            sound = false;
            break;
          }
          read._savedData.push_back({e["_key"].get<std::string>(), e["_value"].get<std::string>()});
        }
      }
    }
    if (sound && EntriesDigest(read._savedData) == read.hashValue) {
      _savedInformation = std::move(read);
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
  ListToDictionary();
  isProgressLoaded = true;
}

}  // namespace carpool
