#pragma once
// The game's scene: the node hierarchy, the managers in their start-up order, the
// data assets and the scene-set values.
#include <filesystem>

#include "frame/managers/game_data.h"

namespace engine {
class World;
}

namespace carpool {

struct SceneSetup {
  std::filesystem::path assets;      // the shipped data folder
  std::filesystem::path persistent;  // the player's data folder
};

// The data assets the scene references, loaded once per world.
struct SceneAssets {
  GameData gameData;
};

// Where the shipped data is: the given folder, $CARPOOL_ASSETS, or the source tree's assets.
std::filesystem::path ResolveAssetsFolder(const std::filesystem::path& given);

// Configures storage and builds the scene in `world`.
void BuildGameScene(engine::World& world, const SceneSetup& setup);

}  // namespace carpool
