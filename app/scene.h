#pragma once
// The game's scene: the node hierarchy, the managers in their start-up order, the
// data assets and the scene-set values.
#include <filesystem>

#include "app/interface_scene.h"
#include "board/configuration/gameplay_data.h"
#include "frame/managers/game_data.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace carpool {

class CameraViewportAdjuster;
class CarCollectionManager;
class LevelHud;
class ExitArea;
class InputScript;
class LevelMaker;
class PassengerController;
class PoolingHandler;

struct SceneSetup {
  std::filesystem::path assets;      // the shipped data folder
  std::filesystem::path persistent;  // the player's data folder
  // The whole game around the board: menu, progress, coins, lives, result panels. Without
  // it the scene is the board alone, played by taps, and the player's record is left alone.
  bool withShell = false;
};

// The data assets the scene references, loaded once per world, and the objects the
// executables and tests reach for.
struct SceneAssets {
  GameData gameData;
  GameplayData gameplayData;
};
struct SceneRefs {
  LevelMaker* levelMaker = nullptr;
  ExitArea* exitArea = nullptr;
  PassengerController* queue = nullptr;
  CarCollectionManager* cars = nullptr;
  PoolingHandler* pooling = nullptr;
  InputScript* input = nullptr;
  engine::Camera* camera = nullptr;
  LevelHud* hud = nullptr;
  CameraViewportAdjuster* viewport = nullptr;
};

// Where the shipped data is: the given folder, $CARPOOL_ASSETS, or the source tree's assets.
std::filesystem::path ResolveAssetsFolder(const std::filesystem::path& given);

// Hands the world the outside services' backends.
void InstallServices(engine::World& world);

// Configures storage (unless done already) and builds the scene in `world`; the references land in
// world.Service<SceneRefs>().
void BuildGameScene(engine::World& world, const SceneSetup& setup);

}  // namespace carpool
