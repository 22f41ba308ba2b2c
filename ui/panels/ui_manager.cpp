#include "ui/panels/ui_manager.h"

#include <algorithm>
#include <fmt/format.h>

#include "collection_shop/cars/car_collection_manager.h"
#include "economy/coins/currency_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/save_data.h"
#include "ui/loading/loading_manager.h"
#include "ui/panels/base_panel.h"
#include "ui/panels/main_menu_ui.h"

namespace carpool {

void UiManager::OnInit() { onCoinsRewardComplete.clear(); }

void UiManager::OnEnabled() {
  auto& currency = GetWorld().Service<CurrencyEvents>().OnCurrencyUpdate;
  currency.Unsubscribe(this, &UiManager::UpdateCurrencies);
  currency.Subscribe(this, &UiManager::UpdateCurrencies);
  GetWorld().Service<Actions>().OnLevelLoad.Subscribe(this, &UiManager::OnMinorLevelLoaded);
}

void UiManager::OnDisabled() {
  GetWorld().Service<CurrencyEvents>().OnCurrencyUpdate.Unsubscribe(this, &UiManager::UpdateCurrencies);
  GetWorld().Service<Actions>().OnLevelLoad.Unsubscribe(this, &UiManager::OnMinorLevelLoaded);
}

void UiManager::OnStarted() {
  engine::World& world = GetWorld();
  world.GetLog().Info("Main Scene 0");
  if (coinsText.size() >= 2 && coinsText[1]) levelUiCoinsCanvas_ = coinsText[1]->GetNode().Parent();
  if (!coinsText.empty() && coinsText[0])
    if (engine::Node* counter = coinsText[0]->GetNode().Parent()) coinPop = counter->GetComponent<engine::UiAnimation>();
  UpdateCurrencies();
  OpenMainMenu();
  world.Routines().Delay(this, 0.5f, [this] { TurnOffLoading(); });
  for (engine::Node* cheat : cheatButtons)
    if (cheat) cheat->SetActive(debugBuild);
}

void UiManager::TurnOffLoading() {
  if (SaveData::Instance(GetWorld()).CurrentMajorLevel == 1 && mainMenuUI) mainMenuUI->LevelButtonPressed();
  if (loadingManager) loadingManager->DisableSplashScreen();
}

void UiManager::OnMinorLevelLoaded() {
  if (mainMenuUI) mainMenuUI->ShowLevelUi();
}

void UiManager::OpenPopup(BasePanel* panel) {
  if (!panel) return;
  basePanels.push_back(panel);
  panel->OpenView();
}

void UiManager::ClosePopup() {
  if (basePanels.empty()) return;
  BasePanel* top = basePanels.back();
  basePanels.pop_back();
  top->CloseView();
}

void UiManager::CloseMenuUi() {
  ClosePopup();
  OpenPopup(mainMenuUI);
}

BasePanel* UiManager::GetCurrentPanel() const { return basePanels.empty() ? nullptr : basePanels.back(); }

void UiManager::OpenMainMenu() {
  OpenPopup(mainMenuUI);
  UpdateTexts();
  // The car collection's menu pictures join with the car collection.
  if (auto* levels = LevelManager::Instance(GetWorld())) levels->isInGamePlay = false;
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

void UiManager::UpdateTexts() {
  const int level = SaveData::Instance(GetWorld()).CurrentMajorLevel;
  for (engine::Label* label : majorLevelNoTexts)
    if (label) label->SetText(fmt::format("Level {}", level));
}

void UiManager::UpdateCurrencies() {
  auto* coins = CurrencyManager::Instance(GetWorld());
  if (!coins) return;
  const std::string text = coins->Coins();
  for (engine::Label* label : coinsText) {
    if (!label) {
      GetWorld().GetLog().Error("A coin label is missing; the other labels are not refreshed");
      return;
    }
    label->SetText(text);
  }
}

void UiManager::CoinsPopup() {
  if (coinPop) coinPop->Play("CoinPop");
}

void UiManager::OnCoinsRewardComplete() {
  if (mainMenuUI) mainMenuUI->isLevelButtonPressed = false;
  for (const auto& listener : onCoinsRewardComplete)
    if (listener) listener();
}

// Sounds arrive with the sound service; the interface stays silent until then.
void UiManager::PlayButtonSound() {}

void UiManager::ShowBlackBg(bool flag) {
  if (bgBlack) bgBlack->SetActive(flag);
}

void UiManager::ShowBottomBoosters() {
  if (bottomBoostersUi) bottomBoostersUi->SetActive(true);
}

void UiManager::HideBottomBoosters() {
  if (bottomBoostersUi) bottomBoostersUi->SetActive(false);
}

}  // namespace carpool
