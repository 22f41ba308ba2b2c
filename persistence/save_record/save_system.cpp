#include "persistence/save_record/save_system.h"

#include <system_error>

#include "engine/core/world.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "engine/storage/sha256.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/save_data.h"

namespace carpool {

std::filesystem::path SaveSystem::GetSavePath(engine::World& world) {
  return world.Service<engine::Storage>().PersistentFile(kSaveFileName);
}

std::string SaveSystem::HashGenerator(std::string_view saveContent) { return engine::Sha256Hex(saveContent); }

std::string SaveSystem::DigestOf(const SaveData& record) {
  return HashGenerator(engine::PrettyJson(engine::Json(SaveData::CopyForDigest(record))));
}

std::string SaveSystem::SaveObjectAsJSON(engine::World& world) {
  return engine::PrettyJson(engine::Json(SaveData::CreateSaveObject(world)));
}

void SaveSystem::SaveProgress(engine::World& world) {
  SaveData& record = SaveData::Instance(world);
  record.HashOfSaveData = DigestOf(record);
  std::string error;
  if (!engine::WriteFileAtomic(GetSavePath(world), engine::PrettyJson(engine::Json(record)), &error))
    world.GetLog().Error("Could not write the save file: " + error);
}

void SaveSystem::LoadProgress(engine::World& world, SaveData& record) {
  const auto path = GetSavePath(world);
  std::error_code ec;
  bool mustWrite = !std::filesystem::exists(path, ec);
  if (!mustWrite) {
    const auto text = engine::ReadFile(path);
    std::string parseError;
    const auto json = text ? engine::ParseJson(*text, &parseError) : std::nullopt;
    if (!json || !json->is_object()) {
      // Keep the damaged file for inspection and go on with a new game.
      auto aside = path;
      aside += ".corrupt";
      std::filesystem::rename(path, aside, ec);
      world.GetLog().Error("The save file could not be read (" + (text ? parseError : std::string("unreadable")) +
                           "); it was kept as " + aside.filename().string() + " and a new game begins.");
      mustWrite = true;
    } else {
      OverlayFromJson(*json, record);
      const std::string calculated = DigestOf(record);
      if (calculated != record.HashOfSaveData) {
        world.GetLog().Warning("Tampering of Save Data occured! Hash calculated '" + calculated +
                               "' does not match Hash in SaveFile '" + record.HashOfSaveData + "'!");
        mustWrite = true;
      }
    }
  }
  if (mustWrite) SaveProgress(world);
}

void SaveSystem::DeleteProgress(engine::World& world) {
  std::error_code ec;
  std::filesystem::remove(GetSavePath(world), ec);
  world.Service<engine::Storage>().Prefs().DeleteAll();
}

}  // namespace carpool
