#include "economy/outcome/level_complete.h"

#include "board/construction/level_maker.h"
#include "economy/coins/currency_manager.h"
#include "engine/core/world.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "ui/panels/ui_manager.h"

namespace carpool {

void LevelComplete::OnEnabled() {
  auto& event = GetWorld().Service<Actions>().OnLevelComplete;
  event.Unsubscribe(this, &LevelComplete::ShowLevelComplete);
  event.Subscribe(this, &LevelComplete::ShowLevelComplete);
}

void LevelComplete::OnDisabled() {
  GetWorld().Service<Actions>().OnLevelComplete.Unsubscribe(this, &LevelComplete::ShowLevelComplete);
}

void LevelComplete::ShowLevelComplete() {
  rewardPaid_ = false;
  if (auto* ui = UiManager::Instance(GetWorld())) {
    ui->OpenPopup(this);
    ui->HideBottomBoosters();
  }
  // The win sound joins with the sound service.
  if (carShowImage) carShowImage->SetActive(true);
}

void LevelComplete::PayReward() {
  if (rewardPaid_) return;
  rewardPaid_ = true;
  engine::World& world = GetWorld();
  auto* game = GameManager::Instance(world);
  auto* coins = CurrencyManager::Instance(world);
  if (game && game->GetGameData() && coins) coins->GiveCoinsWithAnimation(game->GetGameData()->levelCompleteReward);
}

void LevelComplete::CloseLevelComplete() {
  engine::World& world = GetWorld();
  world.Service<Actions>().StartLoading.Raise(true);
  if (auto* maker = LevelMaker::Instance(world)) maker->ResetAll();
  if (auto* ui = UiManager::Instance(world)) ui->CloseLevelComplete();
  // The star pays on its way; a player who pressed on before it got there is paid here, on
  // the menu's coin counter, and the star then finds nothing owed.
  PayReward();
  if (carShowImage) carShowImage->SetActive(false);
}

}  // namespace carpool
