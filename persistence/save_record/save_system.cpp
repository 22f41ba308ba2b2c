/*
 * Keeps the player's record in a JSON file that carries a SHA-256 digest of its own contents.
 * Loading overlays the file's members on a new-game record, recomputes the digest and, where the
 * file was missing, damaged or signed differently, ends in the same save routine that ordinary
 * progress uses. That routine signs the live record, replaces the file and reports the outcome to
 * SaveWrites. A wipe runs in two steps sharing the ProgressWipe flag: WipeProgress raises it,
 * which holds back saves, and StartNewGame clears it and writes the fresh record.
 */
#include "persistence/save_record/save_system.h"

#include <system_error>

#include "engine/core/world.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "engine/storage/sha256.h"
#include "engine/storage/storage.h"
#include "persistence/dictionary_store/save_load.h"
#include "persistence/save_record/save_writes.h"

namespace carpool {

SaveRecordRead ReadSaveRecord(std::string_view text) {
  SaveRecordRead read;
  const auto json = engine::ParseJson(text, &read.problem);
  // A valid text such as [1] parses without a problem, so the reason has to be given here.
  if (json && !json->is_object()) read.problem = "the text is not a JSON object";
  if (!json || !json->is_object()) return read;
  read.readable = true;
  OverlayFromJson(*json, read.record, &read.damage);
  // The digest covers the record rebuilt from the text, not the text itself, so other spacing in
  // the file does not matter, while a member that fell back to its new-game value can break the
  // match.
  read.calculatedDigest = SaveSystem::DigestOf(read.record);
  read.digestMatches = read.calculatedDigest == read.record.HashOfSaveData;
  return read;
}

std::string SignedSaveText(const SaveData& record) {
  SaveData signedRecord = record;
  signedRecord.HashOfSaveData = SaveSystem::DigestOf(record);
  return engine::PrettyJson(engine::Json(signedRecord));
}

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
  if (world.Service<KeepSaveFile>().keep || world.Service<ProgressWipe>().pending) return;
  SaveData& record = SaveData::Instance(world);
  record.HashOfSaveData = DigestOf(record);
  std::string error;
  auto& writes = world.Service<SaveWrites>();
  if (engine::WriteFileAtomic(GetSavePath(world), engine::PrettyJson(engine::Json(record)), &error,
                              world.Service<engine::Storage>().FlushesWrites()))
    writes.Succeeded(kSaveFileName);
  else
    writes.Failed(kSaveFileName, error);
}

// The save at the end writes SaveData::Instance, so `record` must be that live record for a
// repaired load to reach the disk.
void SaveSystem::LoadProgress(engine::World& world, SaveData& record) {
  const auto path = GetSavePath(world);
  auto aside = path;
  aside += ".corrupt";
  engine::Log& log = world.GetLog();
  std::error_code ec;
  bool mustWrite = !std::filesystem::exists(path, ec);
  if (!mustWrite) {
    const auto text = engine::ReadFile(path);
    SaveRecordRead read;
    if (text)
      read = ReadSaveRecord(*text);
    else
      read.problem = "the file cannot be read";
    if (!read.readable) {
      // Keep the damaged file for inspection and go on with a new game.
      std::filesystem::rename(path, aside, ec);
      log.Error("The save file could not be read (" + read.problem + "); it was kept as " +
                aside.filename().string() + " and a new game begins.");
      mustWrite = true;
    } else {
      record = std::move(read.record);
      for (const std::string& line : read.damage) log.Error(line);
      if (!read.damage.empty()) {
        // The rest of the progress goes on; the file as it was stays beside it.
        std::filesystem::copy_file(path, aside, std::filesystem::copy_options::overwrite_existing, ec);
        log.Error("The save file as it was is kept as " + aside.filename().string() + ".");
        mustWrite = true;
      }
      // A mismatch does not reject the progress: the values stay loaded and the save below signs
      // them again.
      if (!read.digestMatches) {
        log.Warning("Tampering of Save Data occured! Hash calculated '" + read.calculatedDigest +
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

namespace {

// The progress of the player as a new game in memory: the record (in place, so that whoever
// holds one of its members reads the new value), the preferences and the dictionary store.
void ForgetProgress(engine::World& world) {
  SaveSystem::DeleteProgress(world);
  SaveLoad::Of(world).StartEmpty();
  SaveData::Instance(world) = SaveData{};
}

}  // namespace

void SaveSystem::WipeProgress(engine::World& world) {
  // Raised first, so that a save set off while the progress is being cleared is already held back.
  world.Service<ProgressWipe>().pending = true;
  ForgetProgress(world);
  world.GetLog().Info("The progress was wiped; a new game starts with the next scene");
}

void SaveSystem::StartNewGame(engine::World& world) {
  auto& wipe = world.Service<ProgressWipe>();
  if (!wipe.pending) return;
  ForgetProgress(world);
  // Cleared before the save: SaveProgress returns at once while it is set, and no new-game file
  // would be written.
  wipe.pending = false;
  SaveProgress(world);
}

}  // namespace carpool
