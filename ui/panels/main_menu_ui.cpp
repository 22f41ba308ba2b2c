/*
 * Runs the main menu by switching nodes and playing named clips on its top and bottom bars. A
 * press of play hands over to the game manager and blocks further presses until the menu opens
 * again or UiManager finishes a coin reward. CloseView slides the bars out, ShowLevelUi brings the
 * top one back with the level's part, and OpenView swaps that part for the menu's. The
 * OpenMainMenu signal tells listeners such as the backdrop and the banner whether the menu is
 * showing.
 */
#include "ui/panels/main_menu_ui.h"

#include "collection_shop/cars/car_collection_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/ui/ui_animation.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "ui/panels/ui_manager.h"

namespace carpool {

void MainMenuUI::Play(engine::UiAnimation* animation, const char* clip) {
  if (animation) animation->Play(clip);
}

// The block is set only when a level can be had, so after "Coming Soon" the button can be pressed
// again; the click sounds even for a blocked press.
void MainMenuUI::LevelButtonPressed() {
  engine::World& world = GetWorld();
  auto* ui = UiManager::Instance(world);
  if (!isLevelButtonPressed) {
    auto* levels = LevelManager::Instance(world);
    if (levels && levels->IfLevelDirectoryAvailable()) {
      if (auto* game = GameManager::Instance(world)) game->LevelButtonPressed();
      isLevelButtonPressed = true;
      if (levels->IsHardLevel()) PlayHardLevelUi();
    } else if (auto* cars = CarCollectionManager::Instance(world)) {
      cars->ShowPopup("Coming Soon", false);
    }
  }
  if (ui) ui->PlayButtonSound();
}

// An active level bar is the sign of a return from a level: the swap then waits half a second of
// real time, while the signal at the end goes out at once.
void MainMenuUI::OpenView() {
  BasePanel::OpenView();
  isLevelButtonPressed = false;
  if (topUi) {
    topUi->SetSpeed("TopUI_HolderAnimDisappear", 3);
    topUi->Play("TopUI_HolderAnimDisappear");
  }
  if (topLevelUi && topLevelUi->ActiveSelf()) {
    // Back from a level: the level's bar gives way to the menu's once the bar is out of sight.
    GetWorld().Routines().Delay(this, 0.5f, [this] {
      if (topLevelUi) topLevelUi->SetActive(false);
      if (topMenuUi) topMenuUi->SetActive(true);
      AppearUiFromPlayLevel();
    }, engine::TimeBase::Real);
  } else {
    if (topMenuUi) topMenuUi->SetActive(true);
    AppearUiFromPlayLevel();
  }
  auto* levels = LevelManager::Instance(GetWorld());
  if (redButton) redButton->SetActive(levels && levels->IsHardLevel());
  GetWorld().Service<Actions>().OpenMainMenu.Raise(true);
}

void MainMenuUI::CloseView() {
  BasePanel::CloseView();
  // A bar change still waiting from the menu's opening belongs to the menu, not to the level now starting.
  GetWorld().Routines().CancelOwner(this);
  if (habitateBg) habitateBg->SetActive(false);
  if (topMenuUi) topMenuUi->SetActive(false);
  DisappearUiForLevel();
  GetWorld().Service<Actions>().OpenMainMenu.Raise(false);
  if (hardLevelUi) hardLevelUi->GetNode().SetActive(false);
  // UiManager sets this before opening the menu on an exit, so it holds for that one opening.
  CameFromExitGame = false;
}

void MainMenuUI::ShowLevelUi() {
  Play(topUi, "TopUI_HolderAnimAppear");
  if (auto* ui = UiManager::Instance(GetWorld())) ui->ShowBottomBoosters();
  // Leaving this active is what makes the next OpenView take its delayed path.
  if (topLevelUi) topLevelUi->SetActive(true);
}

void MainMenuUI::AppearUiFromPlayLevel() {
  Play(bottomUi, "BottomButtonsAppear");
  Play(topUi, "TopUI_HolderAnimAppear");
}

void MainMenuUI::DisappearUiForLevel() {
  Play(bottomUi, "BottomButtonsDisappear");
  Play(topUi, "TopUI_HolderAnimDisappear");
}

void MainMenuUI::AppearForShopUiForLevel() { Play(topUi, "TopUI_HolderAnimAppear"); }
void MainMenuUI::DisappearForShopUiForLevel() { Play(topUi, "TopUI_HolderAnimDisappear"); }

// The panel is not closed here: it keeps its place on the stack, and only the bars and the signal
// change.
void MainMenuUI::DisappearUIForHabitat() {
  Play(topUi, "TopUI_HolderAnimDisappear2");
  Play(bottomUi, "BottomButtonsDisappear");
  GetWorld().Service<Actions>().OpenMainMenu.Raise(false);
}

void MainMenuUI::AppearUIFromHabitat() {
  Play(bottomUi, "BottomButtonsAppear");
  Play(topUi, "TopUI_HolderAnimAppear2");
  GetWorld().Service<Actions>().OpenMainMenu.Raise(true);
}

void MainMenuUI::OpenSettings() {
  if (debugSetting) debugSetting->SetActive(isDebugOverride);
  if (releaseSetting) releaseSetting->SetActive(!isDebugOverride);
}

void MainMenuUI::PlayHardLevelUi() {
  if (!hardLevelUi) return;
  hardLevelUi->GetNode().SetActive(true);
  hardLevelUi->Play("HardLevelAnim");
}

}  // namespace carpool
