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
  GrantLevelReward(GetWorld());
}

void LevelComplete::GrantLevelReward(engine::World& world) {
  auto* game = GameManager::Instance(world);
  auto* coins = CurrencyManager::Instance(world);
  if (game && game->GetGameData() && coins) coins->GiveCoinsWithAnimation(game->GetGameData()->levelCompleteReward);
}

void LevelComplete::CloseLevelComplete() {
  engine::World& world = GetWorld();
  world.Service<Actions>().StartLoading.Raise(true);
  if (auto* maker = LevelMaker::Instance(world)) maker->ResetAll();
  // The menu pays the reward only when the star has not.
  const bool paid = rewardPaid_;
  rewardPaid_ = true;
  if (auto* ui = UiManager::Instance(world)) ui->CloseLevelComplete(paid);
  if (carShowImage) carShowImage->SetActive(false);
}

}  // namespace carpool
