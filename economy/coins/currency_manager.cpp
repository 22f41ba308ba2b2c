#include "economy/coins/currency_manager.h"

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/events_manager.h"
#include "frame/managers/state_events.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"

namespace carpool {

void CurrencyManager::OnInit() {
  totalCoins = Money(0);
  const Money stored = SaveData::Instance(GetWorld()).Coins;
  GetWorld().GetLog().Info("SaveData.Instance.Cash " + stored.ConvertToString());
  if (stored.value > 0) totalCoins = stored;
}

void CurrencyManager::Changed() { GetWorld().Service<StateEvents>().CoinsChanged.Raise(); }

// Grants and spending during a count-up move its base along, so the count-up ends on the right balance.
void CurrencyManager::GiveCoinsWithoutAnimation(Money coins) {
  Report(coins, true);
  totalCoins = totalCoins + coins;
  countUpBase_ += coins.value;
  Changed();
  SaveData::Instance(GetWorld()).Coins = Balance();
}

void CurrencyManager::RemoveCash(Money amount) {
  Report(amount, false);
  totalCoins = totalCoins - amount;
  countUpBase_ -= amount.value;
  SaveData::Instance(GetWorld()).Coins = Balance();
  Changed();
}

void CurrencyManager::Reset() {
  totalCoins = Money(0);
  Changed();
}

// Every coin in and out is reported when it is decided, so the designers' sums meet the wallet.
void CurrencyManager::Report(Money amount, bool earned) {
  EventsManager* events = EventsManager::Instance(GetWorld());
  if (!events || amount.value == 0) return;
  if (earned)
    events->CoinsEarned(amount.value);
  else
    events->CoinsSpent(amount.value);
}

void CurrencyManager::GiveCoinsWithAnimation(Money coins) {
  Report(coins, true);
  GetWorld().Service<StateEvents>().CoinsGranted.Raise(coins.ConvertToString());
  ++pendingGrants_;
  pendingAmount_ += coins.value;
  GetWorld().Routines().Delay(this, 1.0f, [this, coins] {
    --pendingGrants_;
    pendingAmount_ -= coins.value;
    AddCoinsIncrementally(static_cast<float>(coins.value));
  }, engine::TimeBase::Real);
}

Money CurrencyManager::Balance() const {
  const double shown = GetWorld().Tweens().IsActive(countUp_) ? countUpBase_ + countUpAmount_ : totalCoins.value;
  return Money(shown + pendingAmount_);
}

bool CurrencyManager::IsCounting() const { return pendingGrants_ > 0 || GetWorld().Tweens().IsActive(countUp_); }

void CurrencyManager::AddCoinsIncrementally(float amount) {
  auto& tweens = GetWorld().Tweens();
  // A count-up cut short still credits all of its grant.
  if (tweens.IsActive(countUp_)) {
    tweens.Kill(countUp_);
    totalCoins = Money(countUpBase_ + countUpAmount_);
  }
  countUpBase_ = totalCoins.value;
  countUpAmount_ = amount;
  countUp_ = tweens
                 .Value(0, 1, 0.9f,
                        [this](float t) {
                          totalCoins = Money(countUpBase_ + countUpAmount_ * t);
                          Changed();
                        })
                 .SetEase(engine::Ease::Linear)
                 .SetOwner(this)
                 .OnComplete([this] {
                   totalCoins = Money(countUpBase_ + countUpAmount_);
                   // The play button, blocked while the reward was counted, is free again.
                   GetWorld().Service<StateEvents>().CoinsCounted.Raise();
                 })
                 .Id();
  Changed();
}

// The record keeps the whole balance, also what a count-up has still to show.
void CurrencyManager::SaveDataLocal() {
  SaveData::Instance(GetWorld()).Coins = Balance();
  SaveSystem::SaveProgress(GetWorld());
}

void CurrencyManager::OnDisabled() { SaveDataLocal(); }

void CurrencyManager::OnFocusChanged(bool hasFocus) {
  if (!hasFocus) SaveDataLocal();
}

void CurrencyManager::OnPaused(bool paused) {
  if (paused) SaveDataLocal();
}

void CurrencyManager::OnQuit() {
  SaveDataLocal();
  if (auto* levels = LevelManager::Instance(GetWorld()); levels && levels->isInGamePlay)
    GetWorld().Service<engine::Storage>().Prefs().SetInt(PrefKeys::DeductLifeFromGame, 1);
}

}  // namespace carpool
