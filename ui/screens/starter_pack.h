#pragma once
// The starter pack's offer: a popup with the pack's coins and boosters, the time left until
// it is offered again, its price and a buy button; and the menu's button that opens it, gone
// once the pack is bought.
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Label;
class UiAnimation;
}  // namespace engine

namespace carpool {

struct ScreenContext;

class StarterPackPopup : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::UiAnimation* animation = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* buyButton = nullptr;
  engine::Label* coinsText = nullptr;
  engine::Label* boosterTexts[3] = {nullptr, nullptr, nullptr};  // shuffle, sort, VIP space
  engine::Label* timerText = nullptr;
  engine::Label* priceText = nullptr;
  // The menu's button; it shows only while the pack is on offer.
  engine::Button* menuButton = nullptr;

  void OpenView() override;
  // The pack's content and price as the catalogue and the store have them.
  void Refresh();
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
};

}  // namespace carpool
