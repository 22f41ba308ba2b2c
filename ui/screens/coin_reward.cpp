/*
 * Flies the coin images from their resting places to the balance counter whenever StateEvents
 * announces granted coins. OnStarted records where the coins rest, and a flight begins from that
 * record, not from where the last one left them. Each coin's move ends in CoinLanded, where the
 * coin with the last index reports the finished reward to UiManager.
 */
#include "ui/screens/coin_reward.h"

#include "engine/core/world.h"
#include "engine/routines/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/state_events.h"
#include "services/vibration/vibration.h"
#include "ui/panels/ui_manager.h"

namespace carpool {

// Every grant that flies announces itself.
void CoinReward::OnEnabled() {
  GetWorld().Service<StateEvents>().CoinsGranted.Subscribe(this, &CoinReward::PlayCoinsAnimation);
}

void CoinReward::OnDisabled() {
  GetWorld().Service<StateEvents>().CoinsGranted.Unsubscribe(this, &CoinReward::PlayCoinsAnimation);
}

void CoinReward::OnStarted() {
  for (engine::UiRect* coin : coins) {
    initialPos.push_back(coin->anchoredPosition);
    initialRotation.push_back(coin->GetNode().LocalRotation());
  }
  if (coinsAmountText) _coinsAmountTextAnimation = coinsAmountText->GetNode().GetComponent<engine::UiAnimation>();
}

// The anchored position that puts the coin's pivot on the target's centre.
engine::Vec2 CoinReward::TargetAnchoredPosition(const engine::UiRect& coin) const {
  if (!targetCoin) return coin.anchoredPosition;
  const engine::Node* parent = coin.GetNode().Parent();
  const engine::UiRect* parentRect = parent ? parent->GetComponent<engine::UiRect>() : nullptr;
  if (!parentRect) return coin.anchoredPosition;
  const engine::Rect p = parentRect->ScreenRect();
  const engine::Vec2 unit = parentRect->UnitScale();
  const engine::Vec2 anchorPoint{p.x + coin.anchorMin.x * p.w, p.y + coin.anchorMin.y * p.h};
  const engine::Vec2 centre = targetCoin->ScreenRect().Center();
  // An anchored position counts from the anchor point in the parent's own units, so the screen
  // distance is divided by the scale. With a parent at x 0 and 1000 wide, an anchor of 0.5, a
  // target centre at 900 and a scale of 2, x is (900 - 500) / 2 = 200.
  return {(centre.x - anchorPoint.x) / (unit.x > 0 ? unit.x : 1), (centre.y - anchorPoint.y) / (unit.y > 0 ? unit.y : 1)};
}

void CoinReward::PlayCoinsAnimation(std::string addCoins) {
  engine::World& world = GetWorld();
  if (canvas) canvas->Layout();
  auto& tweens = world.Tweens();
  // A grant during a flight starts it over; tweens left running would keep writing the positions
  // and scales reset below.
  tweens.KillOwner(this);
  flying_ = static_cast<int>(coins.size());
  for (size_t i = 0; i < coins.size() && i < initialPos.size(); ++i) {
    coins[i]->anchoredPosition = initialPos[i];
    coins[i]->GetNode().SetLocalRotation(initialRotation[i]);
    coins[i]->GetNode().SetLocalScale({0, 0, 1});
    coins[i]->GetNode().SetActive(true);
  }
  if (coinsAmountText) {
    coinsAmountText->GetNode().SetActive(true);
    coinsAmountText->SetText("+" + addCoins);
    if (_coinsAmountTextAnimation) _coinsAmountTextAnimation->Play("CoinsAmountPop");
  }
  for (size_t i = 0; i < coins.size() && i < initialPos.size(); ++i) {
    engine::UiRect* coin = coins[i];
    engine::Node* node = &coin->GetNode();
    // Coin 3 starts growing at 0.3 s, leaves at 0.4 s and, as coinMoveSpeed is a duration (0.8 s
    // by default), lands at 1.2 s.
    const float d = 0.1f * static_cast<float>(i);
    tweens.Scale(node, {targetScale, targetScale, 1}, 0.3f).SetDelay(d).SetEase(engine::Ease::OutBack).SetRealTime().SetOwner(this);
    const engine::Vec2 from = initialPos[i];
    const engine::Vec2 to = TargetAnchoredPosition(*coin);
    tweens.Value(0, 1, coinMoveSpeed, [coin, from, to](float t) { coin->anchoredPosition = from + (to - from) * t; })
        .SetDelay(d + 0.1f)
        .SetEase(engine::Ease::InBack)
        .SetRealTime()
        .SetOwner(this)
        .OnComplete([this, i] { CoinLanded(i); });
    tweens.RotateLocal(node, engine::IdentityQuat(), 0.5f).SetDelay(d + 0.5f).SetEase(engine::Ease::Flash).SetRealTime().SetOwner(this);
  }
}

void CoinReward::CoinLanded(size_t index) {
  engine::World& world = GetWorld();
  UiManager& ui = world.Require<UiManager>();
  ui.CoinsPopup();
  coins[index]->GetNode().SetLocalScale({0, 0, 1});
  --flying_;
  world.Service<Vibration>().Vibrate(30);
  // The moves last equally long and start in index order, so the last index is also the last to
  // land.
  if (index + 1 == coins.size()) ui.OnCoinsRewardComplete();
}

}  // namespace carpool
