#include "frame/managers/game_manager.h"

#include <exception>

#include "engine/core/world.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/screen_requests.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "frame/managers/events_manager.h"
#include "frame/managers/scene_reload.h"

namespace carpool {

// The switch that skips the board's videos is the team's, as the cheat menu is.
void GameManager::OnInit() {
  if (!GetWorld().Service<DebugTools>().enabled) isWithoutAd = false;
}

// The first entry into the game scene is announced once per installation. The event waits
// for analytics to be ready rather than being dropped, since the mark is set at once; the
// mark is saved at once too, so a game killed before its next save point does not announce
// the entry again on the following start.
void GameManager::OnStarted() {
  try {
    SaveData& save = SaveData::Instance(GetWorld());
    if (!save.PlaySceneJoined) {
      GameLog(GetWorld(), "play_Scene");
      if (auto* events = EventsManager::Instance(GetWorld())) events->LogEvent("play_Scene");
      save.PlaySceneJoined = true;
      SaveSystem::SaveProgress(GetWorld());
    }
  } catch (const std::exception& e) {
    GetWorld().GetLog().Error(e.what());
  }
}

void GameManager::GetQualitySettings() {
  GameLog(GetWorld(), "Current Quality Settings    " + std::to_string(GetWorld().Quality().level));
}

void GameManager::SetQualitySettings(int quality) { GetWorld().Quality().SetLevel(quality); }

void GameManager::GameLog(engine::World& world, std::string_view log) {
  world.GetLog().Info("<color=#20E7B0>" + std::string(log) + "</color>");
}

void GameManager::LevelButtonPressed() {
  GetWorld().Service<ScreenRequests>().ClosePopup();
  GetWorld().Require<LevelManager>().LoadMinorLevel();
  // The car collection's menu pictures hide here once the collection has them.
}

}  // namespace carpool
