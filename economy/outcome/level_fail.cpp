/*
 * Leads the player from a lost board to either playing on or the failed view. The fail event
 * prices the offer, plays the out-of-space animation and, after two chained delays, opens one of
 * two continue popups. Paying coins and earning a reward video both end in PlayOnCall, which
 * resumes the level; the closing handlers move on to the LoseDragonsProgress popup or the failed
 * view instead. The price stays in coinsForPlayOn from the offer to the payment, and isAdPlaying
 * blocks a second video request while one is pending.
 */
#include "economy/outcome/level_fail.h"

#include <fmt/format.h>

#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "economy/coins/currency_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "persistence/save_record/save_data.h"
#include "services/ads/ad_placement.h"
#include "ui/panels/ui_manager.h"

namespace carpool {

void LevelFail::OnStarted() { _uiManager = UiManager::Instance(GetWorld()); }

void LevelFail::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelFail.Subscribe(this, &LevelFail::ShowLevelFail);
  actions.OnLevelLoad.Subscribe(this, &LevelFail::ResetPlayOnTry);
  actions.ShowLevelFailByLives.Subscribe(this, &LevelFail::ShowFailedAgain);
}

void LevelFail::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelFail.Unsubscribe(this, &LevelFail::ShowLevelFail);
  actions.OnLevelLoad.Unsubscribe(this, &LevelFail::ResetPlayOnTry);
  actions.ShowLevelFailByLives.Unsubscribe(this, &LevelFail::ShowFailedAgain);
}

void LevelFail::PanelPop() {
  if (viewsPopUpAnimation) viewsPopUpAnimation->Play("PanelPop");
}

void LevelFail::ShowLevelFail() {
  engine::World& world = GetWorld();
  // Covers a fail event that comes before OnStarted has stored the manager, or after it found
  // none.
  if (!_uiManager) _uiManager = UiManager::Instance(world);
  const auto* game = GameManager::Instance(world);
  const Money base = game && game->GetGameData() ? game->GetGameData()->playOnCost : Money(0);
  // The price grows with the try count: a base of 900 at count 2 asks for 1800. It is kept in the
  // field so that PlayOnWithCoins charges the amount the labels show. Without game data the base
  // is zero.
  coinsForPlayOn = Money::Multiply(base, currentPlayOnTries);
  for (engine::Label* label : playOnCoinsTexts)
    if (label) label->SetText(coinsForPlayOn.ConvertToString());
  if (_uiManager) _uiManager->HideBottomBoosters();
  if (outOfSpaceAnimation) {
    outOfSpaceAnimation->SetSpeed("OutOfSpaceAppear", outOfMoveAnimSpeed);
    outOfSpaceAnimation->SetSpeed("OutOfSpaceDisappear", outOfMoveAnimSpeed);
    outOfSpaceAnimation->Play("OutOfSpaceAppear");
  }
  // Both delays count real time, so a slowed or stopped game clock does not hold up the offer. The
  // message starts to leave after 1.0 second and the offer opens 0.2 seconds later, 1.2 seconds
  // after the failure.
  world.Routines().Delay(this, 1.0f, [this] {
    if (outOfSpaceAnimation) outOfSpaceAnimation->Play("OutOfSpaceDisappear");
    GetWorld().Routines().Delay(this, 0.2f, [this] { ShowContinueWithMoveView(); }, engine::TimeBase::Real);
  }, engine::TimeBase::Real);
  // Indices start at zero, so the last place among five children is 4; the coin canvas goes after
  // its siblings.
  if (_uiManager)
    if (engine::Node* coins = _uiManager->LevelUiCoinsCanvas()) coins->SetSiblingIndex(static_cast<int>(coins->Parent()->ChildCount()) - 1);
}

void LevelFail::ShowContinueWithMoveView() {
  PanelPop();
  if (!_uiManager) return;
  _uiManager->ClosePopup();
  auto* maker = LevelMaker::Instance(GetWorld());
  // The parking-space offer needs an exit area that reports a free video space. A missing level
  // maker or exit area counts as no space and leads to the sort offer.
  const bool space = maker && maker->exitArea && maker->exitArea->IsVideoSpaceAvailable();
  _uiManager->OpenPopup(space ? continueWithParkingSpace : continueWithSortView);
}

void LevelFail::PlayOnWithCoins(const std::string& /*GaEventDesc*/) {
  auto* coins = CurrencyManager::Instance(GetWorld());
  // A missing currency manager is treated like too few coins: nothing is charged and the level
  // does not resume.
  if (!coins || !coins->HasCash(coinsForPlayOn)) {
    // The shop opens from here once the shop is in the game; the offer stays open.
    if (auto* cars = CarCollectionManager::Instance(GetWorld())) cars->ShowPopup("Not enough coins!", true);
    return;
  }
  coins->RemoveCash(coinsForPlayOn);
  PlayOnCall();
  if (_uiManager) _uiManager->PlayButtonSound();
  if (auto* levels = LevelManager::Instance(GetWorld())) levels->CreatBoosterEvent("PlayOn");
}

void LevelFail::FreeOnPLay(const std::string& placemet) {
  const AdPlacement placement = ParseAdPlacement(placemet);
  if (isAdPlaying) return;
  // Set before the request, because a callback that ran inside the call would clear the flag
  // first, and setting it afterwards would leave it stuck.
  isAdPlaying = true;
  const bool started = ShowRewardVideo(GetWorld(), [this] {
    PlayOnCall();
    if (_uiManager) _uiManager->PlayButtonSound();
    if (auto* levels = LevelManager::Instance(GetWorld())) levels->CreatBoosterEvent("PlayOn");
    isAdPlaying = false;
    if (_uiManager) _uiManager->ClosePopup();
  }, placement);
  // A video that did not start brings no reward, so the flag is released here to let the player
  // press again.
  if (!started) isAdPlaying = false;
}

// The shared end of the paid and the video route. It brings back the bottom boosters that
// ShowLevelFail hid, then resumes the level.
void LevelFail::PlayOnCall() {
  if (_uiManager) {
    _uiManager->ClosePopup();
    _uiManager->ShowBottomBoosters();
  }
  if (auto* levels = LevelManager::Instance(GetWorld())) levels->PlayOn();
}

void LevelFail::CloseContinueWithMoveView() {
  if (_uiManager) _uiManager->ClosePopup();
  PanelPop();
  if (_uiManager) {
    _uiManager->OpenPopup(LoseDragonsProgress);
    _uiManager->PlayButtonSound();
  }
  // If a started video never ran its reward callback, the flag would still be set; clearing it
  // lets a later offer request a video.
  isAdPlaying = false;
}

void LevelFail::ShowFailedView() {
  if (_uiManager) _uiManager->ClosePopup();
  PanelPop();
  if (failLevelNoText) failLevelNoText->SetText(fmt::format("Level {} Failed!", SaveData::Instance(GetWorld()).CurrentMajorLevel));
  if (_uiManager) {
    _uiManager->OpenPopup(failedView);
    _uiManager->PlayButtonSound();
  }
  isAdPlaying = false;
}

// Ends on the failed view like CloseLifeWarningView, but reports the failure to the level maker,
// while that one clears isInGamePlay.
void LevelFail::CloseContinueWithLoosDragons() {
  ShowFailedView();
  if (auto* maker = LevelMaker::Instance(GetWorld())) maker->LevelFailed();
}

// The Dragon Challenge's dragons of this level are lost here once the challenge is in the game.
void LevelFail::CloseLifeWarningView() {
  ShowFailedView();
  if (auto* levels = LevelManager::Instance(GetWorld())) levels->isInGamePlay = false;
}

void LevelFail::TryAgainPressed() {
  if (_uiManager) _uiManager->ClosePopup();
  if (auto* levels = LevelManager::Instance(GetWorld())) levels->TryAgain();
  if (_uiManager) _uiManager->PlayButtonSound();
  // The shop's starter-pack offer is checked here once the shop is in the game.
}

// Only over the lost board: nothing else is on the stack then.
void LevelFail::ShowFailedAgain() {
  if (_uiManager && failedView && _uiManager->Panels().empty()) _uiManager->OpenPopup(failedView);
}

void LevelFail::CloseLevelFailToMenu() {
  engine::World& world = GetWorld();
  world.Service<Actions>().StartLoading.Raise(true);
  if (auto* maker = LevelMaker::Instance(world)) maker->ResetAll();
  if (_uiManager) _uiManager->ToMainMenu();
}

}  // namespace carpool
