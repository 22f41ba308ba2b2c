#pragma once
// The coin wallet: the player's balance, granting (at once or counted up on screen) and
// spending. The balance is mirrored into the player's record and written at the save points.
#include <string>

#include "persistence/save_record/money.h"
#include "engine/routines/tween.h"
#include "frame/managers/singleton.h"

namespace carpool {


class CurrencyManager : public Singleton<CurrencyManager> {
 public:
  using Singleton::Singleton;

  Money totalCoins;

  // The balance in the short display form.
  std::string Coins() const { return totalCoins.ConvertToString(); }
  // Announces the grant (the coin flight shows it) and counts the balance up after a second
  // of real time. Every change of the balance is announced as CoinsChanged.
  void GiveCoinsWithAnimation(Money coins);
  void GiveCoinsWithoutAnimation(Money coins);
  // Granted coins still being counted up on screen are the player's already.
  bool HasCash(Money amount) const { return Money::CanMinus(Balance(), amount); }
  bool HasCash(float amount) const { return HasCash(Money(amount)); }
  // Spends; the wallet never refuses, callers check first.
  void RemoveCash(Money amount);
  void RemoveCash(float amount) { RemoveCash(Money(amount)); }
  // The balance to 0 on screen; the record is not touched.
  void Reset();
  // Puts the balance into the record and writes it.
  void SaveDataLocal();
  void AddCoinsIncrementally(float amount);
  // The whole balance: what the counter shows plus what it has still to count.
  Money Balance() const;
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
  void Report(Money amount, bool earned);

  engine::TweenId countUp_{};
  double countUpBase_ = 0;   // the count-up runs from here ...
  double countUpAmount_ = 0; // ... by this much
  double pendingAmount_ = 0; // granted, waiting for its count-up to start
  int pendingGrants_ = 0;
};

}  // namespace carpool
