#pragma once
// The habitats: places the player fills item by item, level by level, with stars won in
// the puzzle. Each habitat is one data asset (assets/data/habitats/Habitat N.json, built in
// the order of N); the player's progress lives in the preferences store under keys made of
// the item's id, the habitat's id and a suffix.
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/json.h"
#include "meta/rewards/reward_type.h"

namespace engine {
class World;
}

namespace carpool {

// The kind of a build button: one mark, or marks with bars between them for two or three levels.
enum class ItemMaxLevel { Level1 = 0, Level2 = 1, Level3 = 2 };
// The suffix of a progress key, spelled as the member's name.
enum class KeysValidator { Completed = 0, CurrentLevel = 1, AllHabitatCompleted = 2 };

const char* KeyName(KeysValidator key);

struct HabitatReward {
  RewardType rewardType = RewardType::Coins;
  float rewardAmount = 0;
};

struct Item {
  int itemID = 0;
  int maxLevel = 1;
  std::vector<std::string> itemFile;           // the picture once k + 1 levels are built
  std::vector<std::string> itemAnimationFile;  // the clip played as level k + 1 is built
  std::vector<int> starCost;                   // the price of level k + 1
  std::vector<int> preItem;                    // items of the same habitat to finish first
  int _itemCountToAdd = 1;
  int _itemAnimationCountToAdd = 1;
  int _currentLevel = 0;
  bool isLargeImage = false;
  // Insets of the item's place (its build button and its picture) in the background.
  float left = 0, top = 0, right = 0, bottom = 0;
};

struct Habitat {
  int habitatID = 0;
  std::string habitatName;
  std::string habitatBg;  // the name of the drawn background
  std::vector<HabitatReward> habitatRewards;
};

struct HabitatData {
  Habitat habitat;
  std::string environmentData;  // the board environment it matches; nothing reads it
  std::vector<Item> items;
  int itemCount = 1;

  const std::string& GetEnvironmentData() const { return environmentData; }
  const Item* FindItem(int itemID) const;
  int TotalLevels() const;
};

// The text every progress key of an item starts with: its id, then its habitat's id.
std::string ItemPrefix(int itemID, int habitatID);

// What is wrong with a list of habitats, or nothing: two items whose progress keys would be
// the same records (item 1 of habitat 23 and item 12 of habitat 3), a level count outside 1
// to 3, a price or picture missing for a level, a prerequisite not in the habitat, two
// habitats with one id.
std::optional<std::string> ValidateHabitats(const std::vector<HabitatData>& habitats);

void to_json(engine::Json& j, const HabitatReward& r);
void from_json(const engine::Json& j, HabitatReward& r);
void to_json(engine::Json& j, const Item& item);
void from_json(const engine::Json& j, Item& item);
void to_json(engine::Json& j, const HabitatData& data);
void from_json(const engine::Json& j, HabitatData& data);

inline constexpr const char* kHabitatFolder = "data/habitats";
// The habitats' pictures, made by `carpool-levels habitat-pictures -o assets/habitats`:
// one folder per habitat id with its background and, per item, one picture for each level
// built, level 0 being the unbuilt plot. The names are relative to this folder of the assets.
inline constexpr const char* kHabitatPictureFolder = "habitats";
// The side of the square a habitat's background covers and its items' places are given in:
// canvas units on the screen, pixels in the pictures.
inline constexpr float kHabitatSceneSide = 1000;
std::string HabitatBackgroundName(int habitatID);                  // "3/background.png"
std::string HabitatItemPictureName(int habitatID, int itemID, int level);  // "3/item4-2.png"
// The same, as a path in the assets folder.
std::string HabitatPicturePath(const std::string& name);
std::string HabitatAssetName(int number);  // "Habitat 3.json"

// Every shipped habitat in building order; a refused list is logged and none is played.
std::vector<HabitatData> LoadHabitats(engine::World& world);

}  // namespace carpool
