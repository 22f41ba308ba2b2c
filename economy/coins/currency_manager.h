#pragma once
// The coin wallet: the player's balance, granting (at once or counted up on screen) and
// spending. The balance is mirrored into the player's record and written at the save points.
#include <string>

#include "economy/money/money.h"
#include "engine/core/event.h"
#include "engine/routines/tween.h"
#include "frame/managers/singleton.h"

namespace carpool {

class CoinReward;

// Raised whenever the balance changes; the coin labels listen. One per world.
struct CurrencyEvents {
  engine::Event<> OnCurrencyUpdate;
};

class CurrencyManager : public Singleton<CurrencyManager> {
 public:
  using Singleton::Singleton;

  Money totalCoins;
  CoinReward* coinsReward = nullptr;  // the coin flight; it registers itself

  // The balance in the short display form.
  std::string Coins() const { return totalCoins.ConvertToString(); }
  // Plays the coin flight and counts the balance up after a second of real time.
  void GiveCoinsWithAnimation(Money coins);
  void GiveCoinsWithoutAnimation(Money coins);
  bool HasCash(Money amount) const { return Money::CanMinus(totalCoins, amount); }
  bool HasCash(float amount) const { return HasCash(Money(amount)); }
  // Spends; the wallet never refuses, callers check first.
  void RemoveCash(Money amount);
  void RemoveCash(float amount) { RemoveCash(Money(amount)); }
  // The balance to 0 on screen; the record is not touched.
  void Reset();
  // Puts the balance into the record and writes it.
  void SaveDataLocal();
  void AddCoinsIncrementally(float amount);
  // A grant is waiting for its count-up or still counting.
  bool IsCounting() const;

 protected:
  void OnInit() override;
  void OnDisabled() override;
  void OnFocusChanged(bool hasFocus) override;
  void OnPaused(bool paused) override;
  void OnQuit() override;

 private:
  void Changed();

  engine::TweenId countUp_{};
  double countUpEnd_ = 0;
  int pendingGrants_ = 0;
};

}  // namespace carpool
