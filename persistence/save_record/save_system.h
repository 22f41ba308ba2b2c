#pragma once
// Loads, stores and deletes the player's record.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_part.h"
#include "persistence/save_record/save_data.h"

namespace engine {
class World;
}

namespace carpool {

inline constexpr const char* kSaveFileName = "SavedGame.json";

// What the text of a save file holds, read without a world or a file.
struct SaveRecordRead {
  // False when the text is no JSON object at all; `record` is then a new game.
  bool readable = false;
  std::string problem;  // why it is not readable
  // The new-game record with every usable member of the text over it.
  SaveData record;
  // One line per member that could not be taken and kept its new-game value.
  std::vector<std::string> damage;
  // The digest of `record`, and whether it is the one the text was signed with.
  std::string calculatedDigest;
  bool digestMatches = false;
};

// Reads a save text; never throws, whatever the text.
SaveRecordRead ReadSaveRecord(std::string_view text);
// The save file's text for `record`, signed with its digest. ReadSaveRecord of it gives the
// same record back, readable, undamaged and with a matching digest, for any record whose
// members are in their ranges.
std::string SignedSaveText(const SaveData& record);

// A run that leaves the player's record as it found it (a level played on its own from the
// command line): the record is read, never written.
struct KeepSaveFile : engine::WorldPart {
  bool keep = false;
};

// Between a wipe and the scene that starts the new game: the managers of the old scene still
// hold the wiped player's coins, lives and timers, and their save points (a pause, a quit,
// the scene torn down) would write them back. Nothing reaches the disk meanwhile.
struct ProgressWipe : engine::WorldPart {
  bool pending = false;
};

class SaveSystem {
 public:
  // Signs the live record and replaces the save file with it (not in a run that keeps the
  // file as it was, KeepSaveFile). A failure is reported to
  // SaveWrites (said once) and leaves the old file as it was.
  static void SaveProgress(engine::World& world);
  // Fills `record` from the save file, checks its digest and re-signs it when needed. A file
  // that cannot be read, or with members that cannot be taken, is kept as
  // "SavedGame.json.corrupt" beside the new one.
  static void LoadProgress(engine::World& world, SaveData& record);
  // Deletes the save file and clears the preferences store; the live record stays.
  static void DeleteProgress(engine::World& world);
  // The player's progress is gone: the save file, the preferences and the dictionary store
  // are deleted and the live record is a new game, which no save point writes over until
  // StartNewGame (ProgressWipe). A quit before that leaves no file: the next start is new.
  static void WipeProgress(engine::World& world);
  // Once the old scene is gone: whatever its teardown put in the record or the preferences
  // goes too, and the new-game record is written. Does nothing without a wipe.
  static void StartNewGame(engine::World& world);

  static std::string SaveObjectAsJSON(engine::World& world);
  static std::string HashGenerator(std::string_view saveContent);
  static std::filesystem::path GetSavePath(engine::World& world);
  // The digest of a record: SHA-256 of the pretty JSON of its digest copy.
  static std::string DigestOf(const SaveData& record);
};

}  // namespace carpool
