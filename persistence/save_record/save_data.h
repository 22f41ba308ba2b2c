#pragma once
// The player's record: one per world, stored as "SavedGame.json" in the persistent
// folder with a SHA-256 digest of its own JSON.
#include <array>
#include <string>
#include <vector>

#include "persistence/save_record/money.h"
#include "engine/storage/json.h"

namespace engine {
class World;
}

namespace carpool {

class SaveData {
 public:
  // The new-game record.
  SaveData() = default;
  // A new-game record that takes over the members the digest covers from `data`.
  static SaveData CopyForDigest(const SaveData& data);

  // The live record of the world; the first access loads it from the save file.
  static SaveData& Instance(engine::World& world);
  // A digest copy of the live record.
  static SaveData CreateSaveObject(engine::World& world);

  // The level numbers a record may hold: far past any level the game ships, so that the
  // next level and the previous one are always numbers too.
  static constexpr int kMaxLevelNumber = 1'000'000;
  // Counts (lives, stars, boosters, indices): room for any sum the game makes of two of them.
  static constexpr int kMaxCount = 1'000'000'000;

  friend bool operator==(const SaveData&, const SaveData&) = default;

  Money Coins;
  bool Music = true;
  bool SFX = true;
  bool Haptic = true;
  int CurrentMajorLevel = 1;
  std::string LastLogoutTime;
  bool StartPackActive = false;
  bool RemoveAds = false;
  int TotalStars = 0;
  int CurrentLives = 5;
  std::array<int, 3> BoostersAmount{0, 0, 0};
  std::array<int, 3> BoostersGuidePopup{0, 0, 0};
  bool IsHabitatGuideIsDone = false;
  bool IsDailyGuideIsDone = false;
  int LastCompletedLevel = 1;
  std::string timers;
  std::string HashOfSaveData;
  int DG_DragonIndex = 0;
  int DG_StageIndex = 0;
  bool RateClicked = false;
  int BigFailIndex = 0;
  bool EasyPossibility = true;
  std::string GameDifficulty;
  bool PlaySceneJoined = false;
  bool CanShowStarterPack = false;
};

// The members in record order.
void to_json(engine::Json& j, const SaveData& d);
// Overlays the members present in `j` onto `d`. A member of the wrong kind, or a number that is
// not whole or outside the member's range, is damage: the member keeps its value in `d` and a
// line naming it is added to `damage` (when given). Never throws.
void OverlayFromJson(const engine::Json& j, SaveData& d, std::vector<std::string>* damage = nullptr);

}  // namespace carpool
