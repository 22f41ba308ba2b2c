#include "app/scene.h"

#include <cstdlib>

#include "economy/timers/player_events.h"
#include "economy/timers/time_manager.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "frame/managers/game_manager.h"
#include "frame/managers/singleton.h"
#include "persistence/save_record/save_data.h"

namespace carpool {

std::filesystem::path ResolveAssetsFolder(const std::filesystem::path& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("CARPOOL_ASSETS"); env && *env) return env;
  return CARPOOL_SOURCE_ASSETS;
}

void BuildGameScene(engine::World& world, const SceneSetup& setup) {
  world.Service<engine::Storage>().Configure(setup.assets, setup.persistent);
  auto& assets = world.Service<SceneAssets>();
  assets.gameData = GameData::Load(world);

  engine::Node* managers = world.CreateNode("Managers");
  auto& gameManager = managers->AddComponent<GameManager>();
  gameManager.gameData = &assets.gameData;
  auto& timeManager = managers->CreateChild("TimeManager")->AddComponent<TimeManager>();
  auto& playerEvents = managers->CreateChild("PlayerEvents")->AddComponent<PlayerEvents>();

  // The start-up order: the record's owners first, then the managers that read it.
  world.CreateNode("Initializer")
      ->AddComponent<Initializer>(std::vector<Initializer::Singleton>{
          {&gameManager, true}, {&timeManager, true}, {&playerEvents, true}});
}

}  // namespace carpool
