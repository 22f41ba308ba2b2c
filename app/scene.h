#pragma once
// The game's scene: the node hierarchy, the managers in their start-up order, the
// data assets and the scene-set values.
#include <filesystem>

#include "app/interface_scene.h"
#include "app/service_settings.h"
#include "engine/storage/storage.h"
#include "board/configuration/gameplay_data.h"
#include "boosters/guide/guide_data.h"
#include "frame/managers/game_data.h"
#include "services/ads/local_ad_network.h"
#include "services/store/local_store.h"

namespace engine {
class World;
}  // namespace engine

namespace carpool {

// A debug build carries the team's cheat menu (cmake -DCARPOOL_DEBUG_MENU=ON); the play build
// does not, unless the command line asks for it (--debug-menu).
#ifndef CARPOOL_DEBUG_MENU
#define CARPOOL_DEBUG_MENU 0
#endif
inline constexpr bool kDebugMenuBuild = CARPOOL_DEBUG_MENU != 0;

struct SceneSetup {
  std::filesystem::path assets;      // the shipped data folder
  std::filesystem::path persistent;  // the player's data folder
  // The whole game around the board: menu, progress, coins, lives, result panels. Without
  // it the scene is the board alone, played by taps, and the player's record is left alone.
  bool withShell = false;
  // Sound through the audio device (the game itself); tools and tests play to no device.
  bool audioDevice = false;
  // The services' addresses given on the command line; when the game scene is built,
  // "services.json" in the player's folder fills in the rest (with the shell only).
  ServiceEndpoints endpoints{};
  // How the player's folder is written, when the scene configures it: a scratch folder of
  // the tools keeps its preferences in memory and flushes nothing.
  engine::Durability durability = engine::Durability::Flushed;
  // What our own ad network does (with the shell; the board alone has no ads).
  LocalAdSettings ads{};
  // What our own store does, and the key its receipts are signed and checked with; with the
  // shell its receipts are kept in the player's folder.
  LocalStoreSettings store{};
  // The cheat menu and the debug variant of the settings (with the shell only).
  bool debugMenu = kDebugMenuBuild;
};

// The data assets the scene references, loaded once per world.
struct SceneAssets {
  GameData gameData;
  GameplayData gameplayData;
  GuideData guideData;
};

// Where the shipped data is: the given folder, $CARPOOL_ASSETS, or the source tree's assets.
std::filesystem::path ResolveAssetsFolder(const std::filesystem::path& given);
// Whether `assets` holds the shipped data (its "Levels" folder); names the folder looked in when not.
bool HoldsShippedData(const std::filesystem::path& assets, std::string& why);

// Hands the world the outside services' backends: null ones, except that the whole game
// keeps its analytics events in the player's folder and, with the setup's addresses, sends
// them and fetches the remote configuration; the sound opens the audio device when the setup
// asks.
void InstallServices(engine::World& world, const SceneSetup& setup = {});

// Configures storage (unless done already) and builds the scene in `world`. Its single parts
// (level maker, exit area, queue, input, camera, HUD, viewport) are reached with world.Require.
void BuildGameScene(engine::World& world, const SceneSetup& setup);

}  // namespace carpool
