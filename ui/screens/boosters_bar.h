#pragma once
// The booster bar under the board: a button per booster with its stock badge (or a "+"
// when there is none to use), the purchase offer that opens when the stock is empty, and
// the bar's coming and going with the level. The views show the boosters' state and pass
// the presses on; they keep only what they show, to redraw it when the state differs.
#include <array>
#include <optional>

#include "frame/shared_types/booster_type.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Label;
class Node;
class UiAnimation;
}  // namespace engine

namespace carpool {

struct ScreenContext;
class BoostersSystem;

// One booster's button and its purchase offer.
struct BoostersUiView {
  BoosterType boosterType = BoosterType::BusShuffle;
  engine::Button* boosterButton = nullptr;
  engine::Button* adButton = nullptr;
  engine::Button* coinsButton = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Node* popupView = nullptr;
  engine::Label* boosterAmountText = nullptr;
  engine::Node* amountBadge = nullptr;  // the parent of the amount label
  engine::Node* buyObject = nullptr;    // shown while the stock is empty
  engine::Label* priceText = nullptr;
  // What the badge and the price show now; empty until first shown.
  std::optional<int> shownAmount;
  std::optional<float> shownPrice;
};

class BoostersView : public engine::Component {
 public:
  std::array<BoostersUiView, 3> boostersUiViews;
  BoostersUiView& VipBoostersUiView() { return boostersUiViews[1]; }
  // The badges and the offer as the boosters stand now.
  void Refresh();
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
};

class BottomBoostersUi : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::UiAnimation* bottomBoosters = nullptr;
  engine::UiAnimation* popAnimation = nullptr;
  BoostersView* view = nullptr;

  // The bar comes in with a level and goes with it; level 1 and the taught levels keep the
  // bar as it is (hidden).
  void ShowBottomBoosters();
  void HideBottomBoosters();
  void PlayGuidePopUpAnimation();

 private:
  bool LevelHasNoBar() const;
};

}  // namespace carpool
