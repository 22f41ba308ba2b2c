#pragma once
// The coin flight: a handful of coin images grow, fly to the balance counter and pop it,
// one after another, with the granted amount shown as "+45".
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Canvas;
class Label;
class Node;
class UiAnimation;
class UiRect;
}  // namespace engine

namespace carpool {

class CoinReward : public engine::Component {
 public:
  // Scene-set.
  std::vector<engine::UiRect*> coins;       // the coins that fly, resting at scale 0
  engine::UiRect* targetCoin = nullptr;     // the balance counter's coin icon
  engine::Label* coinsAmountText = nullptr; // optional
  engine::Canvas* canvas = nullptr;         // lays the interface out before a flight is aimed
  float targetScale = 10;
  float coinMoveSpeed = 0.8f;

  // Plays one flight; `addCoins` is the amount already written out.
  void PlayCoinsAnimation(std::string addCoins);
  bool IsFlying() const { return flying_ > 0; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;

 private:
  void CoinLanded(size_t index);
  engine::Vec2 TargetAnchoredPosition(const engine::UiRect& coin) const;

  std::vector<engine::Vec2> initialPos;
  std::vector<engine::Quat> initialRotation;
  engine::UiAnimation* _coinsAmountTextAnimation = nullptr;
  int flying_ = 0;  // coins of the current flight not yet landed
};

}  // namespace carpool
