#pragma once
// Loads, stores and deletes the player's record.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace carpool {

class SaveData;

inline constexpr const char* kSaveFileName = "SavedGame.json";

class SaveSystem {
 public:
  // Signs the live record and replaces the save file with it.
  static void SaveProgress(engine::World& world);
  // Fills `record` from the save file, checks its digest and re-signs it when needed.
  static void LoadProgress(engine::World& world, SaveData& record);
  // Deletes the save file and clears the preferences store; the live record stays.
  static void DeleteProgress(engine::World& world);

  static std::string SaveObjectAsJSON(engine::World& world);
  static std::string HashGenerator(std::string_view saveContent);
  static std::filesystem::path GetSavePath(engine::World& world);
  // The digest of a record: SHA-256 of the pretty JSON of its digest copy.
  static std::string DigestOf(const SaveData& record);
};

}  // namespace carpool
