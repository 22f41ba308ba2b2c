/*
 * Keeps the difficulty tuning in force, taking it from the remote configuration service and
 * falling back to the saved or starting record. A fetch runs through FetchDataAsync, FetchComplete
 * and activation to GetAllTimeData; a failure at either asynchronous step goes to
 * ApplyFailOverValues instead. Fetches begin once InitializeRemoteConfig has set service_, and
 * completed levels can ask for more. The tuning is written to the save record as text, which later
 * serves as the fallback.
 */
#include "frame/managers/remote_config_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/save_data.h"
#include "services/remote_config/remote_config.h"

namespace carpool {

void RemoteConfigManager::OnInit() {
  // Kept so that ApplyFailOverValues can return to the scene's tuning when the saved text cannot
  // be parsed.
  starting_ = gameDifficulty;
  // Without an analyticsReady predicate the start waits for nothing.
  std::function<bool()> ready = analyticsReady ? analyticsReady : [] { return true; };
  GetWorld().Routines().When(this, std::move(ready), [this] { InitializeRemoteConfig(); });
}

void RemoteConfigManager::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.Subscribe(this, &RemoteConfigManager::OnLevelLoad);
  actions.OnLevelComplete.Subscribe(this, &RemoteConfigManager::OnLevelComplete);
}

void RemoteConfigManager::OnDisabled() {
  engine::World& world = GetWorld();
  if (auto* actions = world.FindService<Actions>()) {
    actions->OnLevelLoad.Unsubscribe(this, &RemoteConfigManager::OnLevelLoad);
    actions->OnLevelComplete.Unsubscribe(this, &RemoteConfigManager::OnLevelComplete);
  }
  SaveData::Instance(world).GameDifficulty = GameDifficultyText(gameDifficulty);
}

void RemoteConfigManager::InitializeRemoteConfig() {
  // Both the routine in OnInit and AnalyticsInit can call this; the first call sets service_ and
  // later ones do nothing, so the first fetch is not doubled.
  if (service_) return;
  service_ = &GetWorld().Service<RemoteConfig>();
  // A service that knows no value answers with the starting record.
  defaults_ = GameDifficultyText(gameDifficulty);
  GetWorld().GetLog().Info("remoteData: FetchDataAsync Start!");
  FetchDataAsync();
}

void RemoteConfigManager::FetchDataAsync() {
  // A level completed before the service is set asks for no fetch.
  if (!service_) return;
  GetWorld().GetLog().Info("Fetching data...");
  ++fetches_;
  // The answer may arrive after this component is gone, so the callback holds a handle and does
  // nothing when it no longer resolves.
  service_->Fetch([self = engine::Handle<RemoteConfigManager>(this)](bool fetched) {
    if (RemoteConfigManager* manager = self.Get()) manager->FetchComplete(fetched);
  });
}

void RemoteConfigManager::FetchComplete(bool fetched) {
  engine::Log& log = GetWorld().GetLog();
  if (!fetched) {
    log.Info("Fetch encountered an error.");
    ApplyFailOverValues();
    return;
  }
  log.Info("Fetch completed successfully!");
  // The value is read only once the service has made the fetched values the active ones:
  // read any sooner, it would be the values of the fetch before.
  service_->Activate([self = engine::Handle<RemoteConfigManager>(this)](bool activated) {
    RemoteConfigManager* manager = self.Get();
    if (!manager) return;
    engine::World& world = manager->GetWorld();
    if (!activated) {
      world.GetLog().Info("Fetch failed for unknown reason");
      manager->ApplyFailOverValues();
      return;
    }
    manager->GetAllTimeData();
    world.GetLog().Info(fmt::format("Remote data loaded and ready (last fetch time {}).", world.Clock().UtcNow().ToString()));
  });
}

void RemoteConfigManager::GetAllTimeData() {
  engine::World& world = GetWorld();
  const std::optional<std::string> value = service_->GetString(kGameDifficultyKey);
  std::string why;
  // A missing key parses the defaults_ text taken at initialisation, so it returns the tuning to
  // that record, while text that fails to parse leaves the current tuning alone.
  if (const auto record = ParseGameDifficulty(value ? *value : defaults_, &why)) {
    gameDifficulty = *record;
    world.GetLog().Info(fmt::format("remoteData: GetAllTimeData   {}", gameDifficulty.bigFailTries));
  } else {
    world.GetLog().Warning("The server's difficulty tuning cannot be used (" + why + "); the tuning in force stays.");
    world.GetLog().Info("remoteData: GetAllTimeData Null");
  }
  abLoaded_ = true;
  SaveData::Instance(world).GameDifficulty = GameDifficultyText(gameDifficulty);
}

void RemoteConfigManager::ApplyFailOverValues() {
  // The fallback is applied once per manager; further failed fetches leave the tuning as it is. If
  // an earlier fetch succeeded, GetAllTimeData has already saved its record, so the fallback reads
  // that same tuning back.
  if (_isFailOverValuesSet) return;
  _isFailOverValuesSet = true;
  engine::World& world = GetWorld();
  SaveData& save = SaveData::Instance(world);
  if (save.GameDifficulty.empty()) {
    save.GameDifficulty = GameDifficultyText(gameDifficulty);
    world.GetLog().Info("Get Default Data");
  } else {
    std::string why;
    if (const auto record = ParseGameDifficulty(save.GameDifficulty, &why)) {
      gameDifficulty = *record;
    } else {
      world.GetLog().Warning("The saved difficulty tuning cannot be used (" + why + "); the defaults are used.");
      gameDifficulty = starting_;
      save.GameDifficulty = GameDifficultyText(gameDifficulty);
    }
  }
  abLoaded_ = true;
}

void RemoteConfigManager::OnLevelLoad() { playedLevel_ = SaveData::Instance(GetWorld()).CurrentMajorLevel; }

// The level the win completes is the one last built: the save record's number moves on to
// the next level in the same announcement.
void RemoteConfigManager::OnLevelComplete() {
  // playedLevel_ is 0 when no load was seen since the last win, and then the save record's number
  // is used.
  const int level = playedLevel_ > 0 ? playedLevel_ : SaveData::Instance(GetWorld()).CurrentMajorLevel;
  playedLevel_ = 0;
  const bool listed = std::find(dataFetchLevels.begin(), dataFetchLevels.end(), level) != dataFetchLevels.end();
  // Level 10 fetches because 10 % 5 is 0; level 12 fetches only if dataFetchLevels lists it.
  if (level % 5 == 0 || listed) FetchDataAsync();
}

}  // namespace carpool
