#pragma once
// The difficulty tuning from the studio's server: fetched once analytics is ready and again
// after certain won levels, kept for the level build's colour merge, and copied into the
// save record so the last known tuning holds when the server cannot be reached.
#include <functional>
#include <string>
#include <vector>

#include "frame/managers/singleton.h"
#include "services/remote_config/game_difficulty.h"

namespace carpool {

class RemoteConfig;

class RemoteConfigManager : public Singleton<RemoteConfigManager> {
 public:
  using Singleton::Singleton;

  // The remote value's key.
  static constexpr const char* kGameDifficultyKey = "GameDifficulty";

  // Scene-set: the starting record, the extra levels after whose win the value is fetched
  // again (every fifth level is), and whether analytics is ready, polled once a frame until
  // it holds (none: ready at once).
  GameDifficulty gameDifficulty;
  std::vector<int> dataFetchLevels;
  std::function<bool()> analyticsReady;

  // Registers the starting record as the value's default and fetches; once per run (later
  // calls do nothing). Runs by itself once analytics is ready.
  void InitializeRemoteConfig();
  // A fresh fetch; its outcome arrives on the main thread.
  void FetchDataAsync();

  bool RemoteConfigInitialized() const { return service_ != nullptr; }
  // A record is in force: fetched, or taken from the save record by the fail-over.
  bool AbLoaded() const { return abLoaded_; }
  bool FailOverValuesSet() const { return _isFailOverValuesSet; }
  // Fetches started this run.
  int FetchCount() const { return fetches_; }

 protected:
  void OnInit() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void FetchComplete(bool fetched);
  // The fetched value once the service has made it the active one.
  void GetAllTimeData();
  // The record of the save file (or, on a first run, the starting record stored there); once a run.
  void ApplyFailOverValues();
  void OnLevelLoad();
  void OnLevelComplete();

  RemoteConfig* service_ = nullptr;
  GameDifficulty starting_;
  std::string defaults_;
  bool _isFailOverValuesSet = false;
  bool abLoaded_ = false;
  int fetches_ = 0;
  int playedLevel_ = 0;  // the level of the board last built: the one a win completes
};

}  // namespace carpool
