#include "frame/level_progression/level_manager.h"

#include <algorithm>
#include <array>

#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/level_file/level_lookup.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "economy/lives/lives_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "ui/panels/main_menu_ui.h"
#include "ui/panels/ui_manager.h"

namespace carpool {

void LevelManager::OnInit() { currentMajorLevel = SaveData::Instance(GetWorld()).CurrentMajorLevel; }

void LevelManager::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelFail.Subscribe(this, &LevelManager::OnLevelFailed);
  actions.OnLevelComplete.Subscribe(this, &LevelManager::OnLevelComplete);
}

void LevelManager::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelFail.Unsubscribe(this, &LevelManager::OnLevelFailed);
  actions.OnLevelComplete.Unsubscribe(this, &LevelManager::OnLevelComplete);
}

bool LevelManager::IsRateLevel() const {
  static constexpr std::array kRateLevels{2, 5, 10, 20, 30, 40, 50};
  return std::find(kRateLevels.begin(), kRateLevels.end(), currentMajorLevel) != kRateLevels.end();
}

bool LevelManager::IfLevelDirectoryAvailable() const {
  return carpool::IfLevelDirectoryAvailable(GetWorld(), currentMajorLevel);
}

void LevelManager::SetCurrentLevel(int level) {
  currentMajorLevel = level;
  SaveData::Instance(GetWorld()).CurrentMajorLevel = level;
  if (auto* ui = UiManager::Instance(GetWorld())) ui->UpdateTexts();
}

std::string LevelManager::GetMinorLevel() const { return LoadLevelText(GetWorld(), currentMajorLevel); }

void LevelManager::LoadMinorLevel() {
  GetWorld().Service<Actions>().StartLoading.Raise(true);
  if (auto* maker = LevelMaker::Instance(GetWorld())) maker->GenerateLevel(GetMinorLevel());
  isInGamePlay = true;
}

void LevelManager::LoadMajorLevel(bool isLevelFailed) {
  if (isLevelFailed)
    if (auto* maker = LevelMaker::Instance(GetWorld())) maker->ResetAll();
  LoadMinorLevel();
}

void LevelManager::TryAgain() {
  LivesManager* lives = LivesManager::Instance(GetWorld());
  if (!lives || lives->CheckCurrentLives()) {
    LoadMajorLevel(true);
    if (lives) lives->livesPopupAtFail = false;
    GameManager::GameLog(GetWorld(), "TryAgain");
  } else {
    lives->livesPopupAtFail = true;
  }
}

void LevelManager::PlayLevelOnCoinsPurchased() {
  LoadMajorLevel(true);
  GameManager::GameLog(GetWorld(), "PlayLevelOnCoinsPurchased");
  if (auto* lives = LivesManager::Instance(GetWorld())) lives->livesPopupAtFail = false;
}

void LevelManager::ForceLevelComplete() { GetWorld().Service<Actions>().OnLevelComplete.Raise(); }

void LevelManager::OnLevelComplete() {
  auto& actions = GetWorld().Service<Actions>();
  if (auto* maker = LevelMaker::Instance(GetWorld())) maker->LevelCompleted();
  actions.RateUsPanelCheck.Raise();
  SetCurrentLevel(currentMajorLevel + 1);
  actions.OnExitLevel.Raise();
  // The next level's first start shows the default colours.
  SaveData::Instance(GetWorld()).LastCompletedLevel = currentMajorLevel;
}

void LevelManager::OnLevelFailed() {}

// A continue: the next locked video point opens for free, then the queue is sorted for free.
void LevelManager::PlayOn() {
  auto* maker = LevelMaker::Instance(GetWorld());
  if (maker && maker->exitArea && maker->exitArea->IsVideoSpaceAvailable()) maker->exitArea->GetVideoSpace();
  if (passengersSort) passengersSort->DoSort();
}

void LevelManager::ExitGameFromLevel() {
  if (auto* maker = LevelMaker::Instance(GetWorld())) maker->ExitGameFromLevel();
  if (auto* ui = UiManager::Instance(GetWorld())) {
    if (ui->mainMenuUI) ui->mainMenuUI->CameFromExitGame = true;
    ui->OpenMainMenu();
    ui->HideBottomBoosters();
    ui->infoPopup.HideInfo();
  }
  isInGamePlay = false;
}

// A level interrupted by the background is marked, and the mark cleared on return.
void LevelManager::OnPaused(bool paused) {
  auto& prefs = GetWorld().Service<engine::Storage>().Prefs();
  if (paused) {
    isAppPaused = true;
    if (isInGamePlay) prefs.SetInt(PrefKeys::DeductLifeFromGame, 1);
    return;
  }
  if (isAppPaused && isInGamePlay) prefs.SetInt(PrefKeys::DeductLifeFromGame, 0);
  isAppPaused = false;
}

}  // namespace carpool
