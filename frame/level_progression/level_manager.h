#pragma once
// Level progression: the level the player is on, starting it from its file, and what
// a won or lost level does to the player's progress.
#include <string>

#include "frame/managers/singleton.h"

namespace carpool {

class LevelBoard;
class LevelLives;
class QueueSorter;
class ScreenRequests;

class LevelManager : public Singleton<LevelManager> {
 public:
  using Singleton::Singleton;

  // Scene-set, checked when the manager starts: the board that plays the levels, the sort a
  // continue runs for free, the lives a retry needs, and the screens it asks for.
  LevelBoard* levelBoard = nullptr;
  QueueSorter* passengersSort = nullptr;
  LevelLives* lives = nullptr;
  ScreenRequests* screens = nullptr;

  int currentMajorLevel = 1;
  bool isInGamePlay = false;
  bool isAppPaused = false;

  // The hard levels: 2, and every level divisible by 4 or by 5.
  static bool IsHardLevelNumber(int level) { return level == 2 || level % 5 == 0 || level % 4 == 0; }
  bool IsHardLevel() const { return IsHardLevelNumber(currentMajorLevel); }
  // Levels after which the rating prompt may appear.
  bool IsRateLevel() const;
  bool IfLevelDirectoryAvailable() const;

  void SetCurrentLevel(int level);
  // Starts the current level: the loading screen, the board built from its file.
  void LoadMinorLevel();
  // Starts the current level again; after a fail the old board goes first.
  void LoadMajorLevel(bool isLevelFailed);
  // The current level's text (logged), or empty with the error line.
  std::string GetMinorLevel() const;
  void ForceLevelComplete();
  // A retry after a fail: the level again when a life is left, else the lives popup.
  void TryAgain();
  // The lives were bought at a fail: the level again.
  void PlayLevelOnCoinsPurchased();
  void PlayOn();
  void ExitGameFromLevel();
  // Sends nothing: the boosters' own events say enough.
  void CreatBoosterEvent(const std::string&) {}
  // A design event "Events: {subCat}: {outcome}".
  void CreatDailyRewardEvent(const std::string& subCat, const std::string& outcome);

  void OnLevelComplete();
  void OnLevelFailed();

 protected:
  void OnInit() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnPaused(bool paused) override;
};

}  // namespace carpool
