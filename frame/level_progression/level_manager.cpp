/*
 * Keeps the number of the level the player is on and drives it from start to win, fail or exit.
 * Actions events bring wins and fails in, while board, lives and screens do the work through
 * pointers the scene sets. A start passes the level's text to the board; a win moves the number
 * on, then writes it to disk. currentMajorLevel is mirrored in SaveData, so changes go through
 * SetCurrentLevel. isInGamePlay says whether a pause counts as interrupting a level.
 */
#include "frame/level_progression/level_manager.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "frame/level_progression/level_board.h"
#include "frame/managers/actions.h"
#include "frame/managers/events_manager.h"
#include "frame/managers/game_manager.h"
#include "frame/managers/screen_requests.h"
#include "frame/managers/state_events.h"
#include "persistence/dictionary_store/save_keys.h"
#include "persistence/dictionary_store/save_load.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"

namespace carpool {

void LevelManager::OnInit() {
  // Later methods use these four pointers without a null check, so a scene that leaves one unset
  // has to stop here rather than in the middle of a level.
  if (!levelBoard || !passengersSort || !lives || !screens)
    throw std::logic_error("the level manager needs its board, passenger sort, lives and screens");
  currentMajorLevel = SaveData::Instance(GetWorld()).CurrentMajorLevel;
}

void LevelManager::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelFail.Subscribe(this, &LevelManager::OnLevelFailed);
  actions.OnLevelComplete.Subscribe(this, &LevelManager::OnLevelComplete);
}

// Mirrors OnEnabled pair by pair; a subscription added there needs its removal here, or the event
// keeps a handler for a disabled manager.
void LevelManager::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelFail.Unsubscribe(this, &LevelManager::OnLevelFailed);
  actions.OnLevelComplete.Unsubscribe(this, &LevelManager::OnLevelComplete);
}

// Matches the exact numbers in the list, so nothing above 50 qualifies. Read during
// RateUsPanelCheck it tests the level just won, since the number moves on afterwards.
bool LevelManager::IsRateLevel() const {
  static constexpr std::array kRateLevels{2, 5, 10, 20, 30, 40, 50};
  return std::find(kRateLevels.begin(), kRateLevels.end(), currentMajorLevel) != kRateLevels.end();
}

bool LevelManager::IfLevelDirectoryAvailable() const {
  return levelBoard->HasLevelFile(currentMajorLevel);
}

// Updates both copies of the number before raising LevelChanged, so a listener finds the new level
// in either place. It does not save to disk; the caller does, as OnLevelComplete shows.
void LevelManager::SetCurrentLevel(int level) {
  currentMajorLevel = level;
  SaveData::Instance(GetWorld()).CurrentMajorLevel = level;
  GetWorld().Service<StateEvents>().LevelChanged.Raise(level);
}

std::string LevelManager::GetMinorLevel() const { return levelBoard->LevelFileText(currentMajorLevel); }

void LevelManager::LoadMinorLevel() {
  auto& actions = GetWorld().Service<Actions>();
  actions.StartLoading.Raise(true);
  // GenerateLevel reports a level it cannot build by throwing, and isInGamePlay becomes true only
  // once it has returned. A refused level therefore sends no Start event and is not marked by a
  // later pause.
  try {
    levelBoard->GenerateLevel(GetMinorLevel());
  } catch (const std::exception& e) {
    // A file damaged since the menu offered the level: the board refused it untouched, and
    // the player goes back to the menu rather than into an empty level.
    GetWorld().GetLog().Error(fmt::format("Level {} cannot be played: {}", currentMajorLevel, e.what()));
    // Takes back the true raised above, so the loading screen is not left waiting for a level that
    // will not come.
    actions.StartLoading.Raise(false);
    screens->OpenMainMenuFromExit();
    isInGamePlay = false;
    return;
  }
  isInGamePlay = true;
  if (auto* events = EventsManager::Instance(GetWorld()))
    events->SendProgressionEvent(ProgressionStatus::Start, fmt::format("Level_{}", currentMajorLevel));
}

void LevelManager::LoadMajorLevel(bool isLevelFailed) {
  if (isLevelFailed) levelBoard->ResetAll();
  LoadMinorLevel();
}

// The life check comes first because the failed board must stay as it is when no life is left. The
// check itself opens the popup; this method only records that it was opened from a fail.
void LevelManager::TryAgain() {
  if (lives->CheckCurrentLives()) {
    LoadMajorLevel(true);
    lives->SetLivesPopupAtFail(false);
    GameManager::GameLog(GetWorld(), "TryAgain");
  } else {
    lives->SetLivesPopupAtFail(true);
  }
}

// Skips the life check that TryAgain makes and goes straight to the reset and reload.
void LevelManager::PlayLevelOnCoinsPurchased() {
  LoadMajorLevel(true);
  GameManager::GameLog(GetWorld(), "PlayLevelOnCoinsPurchased");
  lives->SetLivesPopupAtFail(false);
}

void LevelManager::ForceLevelComplete() { GetWorld().Service<Actions>().OnLevelComplete.Raise(); }

void LevelManager::OnLevelComplete() {
  auto& actions = GetWorld().Service<Actions>();
  // The board and the rating check run while currentMajorLevel is still the won level. After a win
  // on level 5 they see 5, then the number becomes 6.
  levelBoard->LevelCompleted();
  actions.RateUsPanelCheck.Raise();
  // Kept for the analytics events below, which name the level won and not the next one: Level_5,
  // though currentMajorLevel is 6 by then.
  const int won = currentMajorLevel;
  SetCurrentLevel(currentMajorLevel + 1);
  actions.OnExitLevel.Raise();
  // The next level's first start shows the default colours.
  SaveData::Instance(GetWorld()).LastCompletedLevel = currentMajorLevel;
  // A won level is on disk at once, not at the next pause: a crash keeps it.
  SaveSystem::SaveProgress(GetWorld());
  // The level number is held in a second store with its own save call. Both get the new number, so
  // a change to one write needs the same change to the other.
  SaveLoad& store = SaveLoad::Of(GetWorld());
  store.Save(SaveKeys::_level.Key, currentMajorLevel);
  store.SaveProgress();
  if (auto* events = EventsManager::Instance(GetWorld())) {
    events->SendAttributionEvent(fmt::format("level_Complete_{}", won));
    events->SendProgressionEvent(ProgressionStatus::Complete, fmt::format("Level_{}", won));
    events->LogEvent(fmt::format("Level_{}", won));
  }
}

void LevelManager::OnLevelFailed() {
  if (auto* events = EventsManager::Instance(GetWorld()))
    events->SendProgressionEvent(ProgressionStatus::Fail, fmt::format("Level_{}", currentMajorLevel));
}

void LevelManager::CreatDailyRewardEvent(const std::string& subCat, const std::string& outcome) {
  if (auto* events = EventsManager::Instance(GetWorld())) events->SendDesignEvent("Events", subCat, outcome);
}

// A continue: the next locked video point opens for free, then the queue is sorted for free.
void LevelManager::PlayOn() {
  levelBoard->OpenNextVideoSpace();
  passengersSort->DoSort();
}

void LevelManager::ExitGameFromLevel() {
  levelBoard->ExitGameFromLevel();
  screens->OpenMainMenuFromExit();
  isInGamePlay = false;
  if (auto* events = EventsManager::Instance(GetWorld()))
    events->SendProgressionEvent(ProgressionStatus::Undefined, fmt::format("Level_{}", currentMajorLevel));
}

// A level interrupted by the background is marked, and the mark cleared on return; the
// interrupted attempt may count as a big fail.
void LevelManager::OnPaused(bool paused) {
  auto& prefs = GetWorld().Service<engine::Storage>().Prefs();
  if (paused) {
    isAppPaused = true;
    // The preference stays 1 if the app is ended in the background, because the call that clears
    // it never comes.
    if (isInGamePlay) {
      prefs.SetInt(PrefKeys::DeductLifeFromGame, 1);
      levelBoard->RemapCheck();
    }
    return;
  }
  // A resume without a pause seen by this manager leaves the preference alone, so a mark from an
  // earlier run is not wiped.
  if (isAppPaused && isInGamePlay) prefs.SetInt(PrefKeys::DeductLifeFromGame, 0);
  isAppPaused = false;
}

}  // namespace carpool
