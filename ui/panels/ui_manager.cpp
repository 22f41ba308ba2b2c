/*
 * Keeps the open panels on a stack and the registered screens in a map, both as plain pointers it
 * does not own. Start-up opens the menu, waits half a second, presses play for a player on level 1
 * and lets the splash go; a loaded level then brings in the level's bars. OpenPopup and ClosePopup
 * keep the stack, while ShowScreen works on a screen directly.
 */
#include "ui/panels/ui_manager.h"

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/save_data.h"
#include "services/sound/sound.h"
#include "ui/screens/boosters_bar.h"
#include "ui/screens/info_popup.h"
#include "ui/screens/loading_manager.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/top_bar.h"
#include "ui/panels/base_panel.h"

namespace carpool {

// The rules find the interface from the moment it exists.
void UiManager::OnCreated() {
  GetWorld().ProvideShared<ScreenRequests>(*this);
  Singleton::OnCreated();
}

void UiManager::OnInit() { onCoinsRewardComplete.clear(); }

void UiManager::OnEnabled() { GetWorld().Service<Actions>().OnLevelLoad.Subscribe(this, &UiManager::OnMinorLevelLoaded); }

void UiManager::OnDisabled() { GetWorld().Service<Actions>().OnLevelLoad.Unsubscribe(this, &UiManager::OnMinorLevelLoaded); }

// A second panel under the same id replaces the first.
void UiManager::Register(ScreenId id, BasePanel& panel) { screens_[id] = &panel; }

BasePanel& UiManager::Find(ScreenId id) const {
  auto it = screens_.find(id);
  if (it == screens_.end()) throw std::logic_error("the interface has no screen " + std::to_string(static_cast<int>(id)));
  return *it->second;
}

void UiManager::OnStarted() {
  engine::World& world = GetWorld();
  world.GetLog().Info("Main Scene 0");
  // Later calls use mainMenuUI unchecked, so a scene without it has to stop here.
  if (!mainMenuUI) throw std::logic_error("the interface has no main menu");
  if (!waitForFirstStart) StartUp();
}

void UiManager::StartUp() {
  engine::World& world = GetWorld();
  OpenMainMenu();
  world.Routines().Delay(this, 0.5f, [this] { TurnOffLoading(); });
  // The music loops from here on, in the menu and in every level.
  world.Service<Sound>().Play(SoundName::MainBGM);
  if (debugBuild)
    for (engine::Node* button : cheatButtons) button->SetActive(true);
}

void UiManager::TurnOffLoading() {
  // Runs after StartUp's OpenMainMenu, whose OpenView has cleared the block on the button, and
  // before the splash is told to go.
  if (SaveData::Instance(GetWorld()).CurrentMajorLevel == 1) mainMenuUI->LevelButtonPressed();
  Find<LoadingManager>().DisableSplashScreen();
}

void UiManager::OnMinorLevelLoaded() { mainMenuUI->ShowLevelUi(); }

void UiManager::OpenPopup(BasePanel* panel) {
  if (!panel) return;
  // Pushed before it opens, so OpenView already finds this panel as the current one.
  basePanels.push_back(panel);
  panel->OpenView();
}

void UiManager::ClosePopup() {
  if (basePanels.empty()) return;
  BasePanel* top = basePanels.back();
  // Popped first, so CloseView sees the stack without this panel and may open another.
  basePanels.pop_back();
  top->CloseView();
}

// Unlike ToMainMenu, this leaves isInGamePlay as it was.
void UiManager::CloseMenuUi() {
  ClosePopup();
  OpenPopup(mainMenuUI);
}

BasePanel* UiManager::GetCurrentPanel() const { return basePanels.empty() ? nullptr : basePanels.back(); }

void UiManager::OpenMainMenu() {
  OpenPopup(mainMenuUI);
  // The car collection's menu pictures join with the car collection.
  GetWorld().Require<LevelManager>().isInGamePlay = false;
}

void UiManager::ToMainMenu() {
  ClosePopup();
  OpenMainMenu();
  PlayButtonSound();
  GetWorld().Service<Actions>().StartLoading.Raise(false);
}

void UiManager::CloseLevelComplete() {
  ToMainMenu();
  GetWorld().Service<Actions>().CheckDragonChallengeEvent.Raise();
}

void UiManager::CoinsPopup() { Find<TopBar>().CoinsPopup(); }

void UiManager::OnCoinsRewardComplete() {
  mainMenuUI->isLevelButtonPressed = false;
  // The list is walked in place, so a listener must not add or remove entries while it runs.
  for (const auto& listener : onCoinsRewardComplete)
    if (listener) listener();
}

void UiManager::PlayButtonSound() { GetWorld().Service<Sound>().Play(SoundName::Button); }

void UiManager::ShowBlackBg(bool flag) {
  if (bgBlack) bgBlack->SetActive(flag);
}

void UiManager::ShowBottomBoosters() {
  if (bottomBoostersUi) bottomBoostersUi->ShowBottomBoosters();
}

void UiManager::HideBottomBoosters() {
  if (bottomBoostersUi) bottomBoostersUi->HideBottomBoosters();
}

// Bypasses the stack: ClosePopup will not close a screen shown here, and IsPopupOpen does not
// count it.
void UiManager::ShowScreen(ScreenId id, bool shown) {
  BasePanel& screen = Find(id);
  if (shown)
    screen.OpenView();
  else
    screen.CloseView();
}

void UiManager::OpenMainMenuFromExit() {
  // Has to outlast OpenView, which leaves it alone; the menu's CloseView clears it.
  mainMenuUI->CameFromExitGame = true;
  OpenMainMenu();
  HideBottomBoosters();
  Find<InfoPopup>().HideInfo();
}

}  // namespace carpool
