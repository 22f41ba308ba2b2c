#include "economy/lives/lives_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "economy/coins/currency_manager.h"
#include "economy/timers/time_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "frame/level_progression/level_manager.h"
#include "engine/routines/tween.h"
#include "engine/ui/ui_animation.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "ui/panels/main_menu_ui.h"
#include "ui/panels/ui_manager.h"

namespace carpool {
namespace {

std::string Clock(double minutes, double seconds) { return fmt::format("{:02}:{:02}", static_cast<int>(minutes), static_cast<int>(seconds)); }

}  // namespace

LivesManager* LivesManager::Instance(engine::World& world) { return world.Instance<LivesManager>(); }

bool LivesManager::InfinityLives(engine::World& world) {
  return world.Service<engine::Storage>().Prefs().GetInt(PrefKeys::InfinityLives) != 0;
}

void LivesManager::SetInfinityLives(engine::World& world, bool on) {
  world.Service<engine::Storage>().Prefs().SetInt(PrefKeys::InfinityLives, on ? 1 : 0);
  world.GetLog().Info(std::string(on ? "True" : "False") + "    infff");
}

void LivesManager::OnCreated() {
  if (!GetWorld().Instance<LivesManager>()) GetWorld().RegisterInstance<LivesManager>(this);
  RegisterUpdate(engine::UpdateOrder::LivesTick);
}

void LivesManager::OnDestroyed() { GetWorld().ClearInstance<LivesManager>(this); }

bool LivesManager::CheckCurrentLives() {
  const bool any = SaveData::Instance(GetWorld()).CurrentLives > 0;
  if (!any) OpenMoreLivesPanel();
  return any;
}

void LivesManager::Update(float) {
  engine::World& world = GetWorld();
  if (InfinityLives(world)) {
    auto* timers = TimeManager::Instance(world);
    if (!timers || timers->IsTimerIsFinished(InfinityTimerKey)) {
      SetInfinityLives(world, false);
      UpdateInfinityLives();
    } else {
      const engine::TimeSpan left = timers->GetTimer(InfinityTimerKey);
      for (auto* label : countDownInfinityTxt)
        if (label) label->SetText(Clock(left.Minutes(), left.Seconds()));
    }
  }
  if (currentLives < maxLives && world.Clock().UtcNow() >= nextLifeRecoveryTime) {
    currentLives = std::min(maxLives, currentLives + 1);
    ResetLifeRecoveryTimer();
    UpdateUI();
    if (currentLives >= maxLives) StopTick();
  }
}

void LivesManager::ResetLifeRecoveryTimer() {
  nextLifeRecoveryTime = GetWorld().Clock().UtcNow() + engine::TimeSpan::FromSeconds(lifeRecoveryTime);
  SaveLivesAndTime();
}

void LivesManager::SaveLivesAndTime() {
  SaveData::Instance(GetWorld()).CurrentLives = currentLives;
  GetWorld().Service<engine::Storage>().Prefs().SetString(PrefKeys::NextLifeRecoveryTime,
                                                          std::to_string(nextLifeRecoveryTime.ticks));
  if (currentLives >= maxLives) {
    if (moreLivesPopup) moreLivesPopup->SetActive(false);
    if (coinsImg) coinsImg->SetActive(false);
  }
}

bool LivesManager::IsTicking() const { return tick_ && GetWorld().Routines().IsRunning(tick_); }

void LivesManager::StopTick() {
  if (IsTicking()) GetWorld().Routines().Stop(tick_);
  tick_ = {};
}

engine::Routine LivesManager::Tick() {
  for (;;) {
    co_await engine::WaitSeconds{1.0f};
    UpdateTimer();
  }
}

void LivesManager::StartLifeRecoveryTimer() {
  currentLives = SaveData::Instance(GetWorld()).CurrentLives;
  // The owned hearts first, so the countdown can fill the one coming back at once.
  for (auto* fill : heartFills)
    if (fill) fill->fillAmount = 0;
  for (int i = 0; i < currentLives && i < static_cast<int>(heartFills.size()); ++i)
    if (heartFills[i]) heartFills[i]->fillAmount = 1;
  if (currentLives < maxLives) {
    UpdateTimerText(nextLifeRecoveryTime - GetWorld().Clock().UtcNow());
    if (!IsTicking()) tick_ = GetWorld().Routines().Start(this, Tick());
  }
  if (moreLivesTxt) moreLivesTxt->SetText(currentLives >= 1 ? "More Lives!" : "No More Lives!");
  UpdateUI();
}

void LivesManager::UpdateTimer() {
  const engine::DateTime now = GetWorld().Clock().UtcNow();
  const engine::TimeSpan t = nextLifeRecoveryTime - now;
  UpdateTimerText(t);
  if (t.ticks > 0) return;
  if (currentLives >= maxLives) StopTick();
  const double elapsed = (now - nextLifeRecoveryTime).TotalSeconds();
  currentLives = std::min(maxLives, currentLives + static_cast<int>(std::floor(elapsed / lifeRecoveryTime)));
  nextLifeRecoveryTime = now + t;
  UpdateUI();
}

void LivesManager::UpdateTimerText(engine::TimeSpan remaining) {
  const float total = static_cast<float>(remaining.TotalSeconds());
  for (auto* label : countDownTxt)
    if (label) label->SetText(Clock(std::floor(total / 60.0f), std::floor(std::fmod(total, 60.0f))));
  if (currentLives < maxLives && currentLives >= 0 && currentLives < static_cast<int>(heartFills.size()) &&
      heartFills[currentLives]) {
    float fill = 1.0f - total / 1500.0f;
    if (fill > 0.89f && fill < 0.995f) fill = 0.9f;
    heartFills[currentLives]->fillAmount = fill;
  }
}

void LivesManager::UpdateUI() {
  if (livesTextTopUi) livesTextTopUi->SetText(std::to_string(currentLives));
  const bool full = currentLives >= maxLives;
  if (full) {
    for (auto* label : countDownTxt)
      if (label) label->SetText("Full");
    ResetLifeRecoveryTimer();
  }
  if (livesOpenButton) livesOpenButton->interactable = !full;
  if (plusIconLivesButton) plusIconLivesButton->SetActive(!full);
  if (refillLivesTxt) refillLivesTxt->SetText(std::to_string(maxLives - currentLives));
  if (refillButtonCoinTxt) refillButtonCoinTxt->SetText(std::to_string(CalculateCoinsRequired()));
}

int LivesManager::CalculateCoinsRequired() const {
  return coinsRequiredPerLife * (maxLives - SaveData::Instance(GetWorld()).CurrentLives);
}

void LivesManager::AddLives(int lives) {
  currentLives = std::min(maxLives, currentLives + lives);
  SaveData::Instance(GetWorld()).CurrentLives = currentLives;
  UpdateUI();
  if (currentLives < maxLives)
    StartLifeRecoveryTimer();
  else
    StopTick();
}

void LivesManager::OpenMoreLivesPanel() {
  if (moreLivesPopup) moreLivesPopup->SetActive(true);
  if (viewsPopUpAnimation) viewsPopUpAnimation->Play("PanelPop");
  StartLifeRecoveryTimer();
  UpdateUI();
}

void LivesManager::RefillLivesWithCoins() {
  engine::World& world = GetWorld();
  const int price = CalculateCoinsRequired();
  // The wallet's whole balance: a reward still counting up on screen is the player's already.
  auto* wallet = CurrencyManager::Instance(world);
  const Money balance = wallet ? wallet->Balance() : SaveData::Instance(world).Coins;
  if (balance.ToInt() < price) {
    // The not-enough-coins label shows for a moment; nothing else happens.
    if (notEnoughCoinsTxt) {
      engine::Node* label = notEnoughCoinsTxt;
      auto& tweens = world.Tweens();
      tweens.KillTarget(label);
      if (notEnough_) world.Routines().Stop(notEnough_);
      if (!label->ActiveSelf()) notEnoughScale_ = label->LocalScale();
      const engine::Vec3 scale = notEnoughScale_;
      label->SetLocalScale({0, 0, 0});
      label->SetActive(true);
      tweens.Scale(label, scale, 0.1f).SetEase(engine::Ease::OutBounce).SetRealTime();
      notEnough_ = world.Routines().Delay(this, 1.5f, [this, label, scale] {
        GetWorld().Tweens().Scale(label, {0, 0, 0}, 0.1f).SetEase(engine::Ease::InBounce).SetRealTime().OnComplete([label, scale] {
          label->SetActive(false);
          label->SetLocalScale(scale);
        });
      }, engine::TimeBase::Real);
    }
    return;
  }
  if (auto* coins = CurrencyManager::Instance(world)) coins->RemoveCash(Money(price));
  AddLives(5);
  if (livesPopupAtFail) {
    if (auto* levels = LevelManager::Instance(world)) levels->PlayLevelOnCoinsPurchased();
  } else if (livesPopupAtMenu) {
    if (auto* ui = UiManager::Instance(world); ui && ui->mainMenuUI) ui->mainMenuUI->isLevelButtonPressed = true;
    if (auto* game = GameManager::Instance(world)) game->LevelButtonPressed();
    livesPopupAtMenu = false;
  }
}

void LivesManager::CloseLivesPanelAtLevelFail() {
  if (moreLivesPopup) moreLivesPopup->SetActive(false);
  if (coinsImg) coinsImg->SetActive(false);
  // Closed without buying: back to the failed panel, once.
  if (livesPopupAtFail) {
    livesPopupAtFail = false;
    GetWorld().Service<Actions>().ShowLevelFailByLives.Raise();
  }
  if (auto* ui = UiManager::Instance(GetWorld())) ui->PlayButtonSound();
}

void LivesManager::ShowCoins() {
  if (coinsImg) coinsImg->SetActive(true);
  if (auto* ui = UiManager::Instance(GetWorld())) ui->PlayButtonSound();
}

void LivesManager::RefillLives() {
  if (moreLivesPopup) moreLivesPopup->SetActive(false);
  UpdateUI();
}

void LivesManager::ExitLevelFromSetting() {
  if (auto* levels = LevelManager::Instance(GetWorld())) levels->ExitGameFromLevel();
  if (settingPanel) settingPanel->SetActive(false);
  if (auto* ui = UiManager::Instance(GetWorld())) ui->PlayButtonSound();
}

void LivesManager::UpdateInfinityLives() {
  const bool on = InfinityLives(GetWorld());
  if (on) {
    for (auto* heart : heartImages)
      if (heart) {
        originalSps.push_back(heart->color);
        heart->color = infinityHeart;
      }
  } else if (!originalSps.empty()) {
    for (size_t i = 0; i < heartImages.size() && i < originalSps.size(); ++i)
      if (heartImages[i]) heartImages[i]->color = originalSps[i];
    originalSps.clear();
  }
  for (auto* node : objectToTurnOffWithInfinity)
    if (node) node->SetActive(!on);
  if (countDownTxt.size() > 1 && countDownTxt[1]) countDownTxt[1]->GetNode().SetActive(!on);
  for (auto* label : countDownInfinityTxt)
    if (label) label->GetNode().SetActive(on);
}

void LivesManager::SaveOnLeaving() {
  engine::World& world = GetWorld();
  SaveData::Instance(world).CurrentLives = currentLives;
  world.Service<engine::Storage>().Prefs().SetString(PrefKeys::LastQuitTime, std::to_string(world.Clock().UtcNow().ticks));
  SaveSystem::SaveProgress(world);
}

void LivesManager::OnPaused(bool paused) {
  if (paused) SaveOnLeaving();
}

void LivesManager::OnQuit() { SaveOnLeaving(); }

}  // namespace carpool
