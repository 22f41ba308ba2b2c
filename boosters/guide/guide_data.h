#pragma once
// Which levels teach the game by hand and what their bubble says: the guide asset.
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace carpool {

enum class GuideType { Vehicle = 0, GarageObstacle = 1 };

// One step's text: the level it belongs to, the words, and how far down the bubble sits.
struct GuideGetInfo {
  GuideType guideType = GuideType::Vehicle;
  int levelNo = 0;
  std::string guideInfo;
  float yPositionOffset = 0;  // the bubble's foot, canvas units above the bottom of the screen
};

struct GuideData {
  std::vector<GuideGetInfo> listOfGuides;
  int maxLevelsForHandShow = 0;

  int MAXLevelsForHandShow() const { return maxLevelsForHandShow; }
  // The texts of level `level`, in list order.
  std::vector<GuideGetInfo> GuidesOfLevel(int level) const;
  // Reads the asset; a missing or bad file gives an empty guide (logged).
  static GuideData Load(engine::World& world, const std::string& assetPath = "data/GuideData.json");
  // Reads the asset's text; false (with `error`) when it is no guide.
  static bool Parse(const std::string& text, GuideData& out, std::string* error);
};

}  // namespace carpool
