#pragma once
// The shop: the starter pack, free coins for a video, the coin packs, the booster packs and
// no-ads, each with its price; it rises from the bottom of the screen.
#include <vector>

#include "collection_shop/shop/in_app_manager.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Label;
class UiAnimation;
}  // namespace engine

namespace carpool {

struct ScreenContext;

// One buy button of the shop.
struct PurchaseButton {
  PurchaseType purchaseType = PurchaseType::None;
  int typeId = 0;
  engine::Button* button = nullptr;
  engine::Label* priceText = nullptr;
  bool showNewValues() const { return purchaseType == PurchaseType::StarterPack || purchaseType == PurchaseType::EnjoyPack; }
};

class Shop : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::UiAnimation* animation = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* freeCoinsButton = nullptr;
  engine::Label* freeCoinsTxt = nullptr;
  engine::Node* starterPackButton = nullptr;
  std::vector<PurchaseButton> buttons;

  // Opens (from the menu's coins or a level's "not enough coins") or closes the shop.
  void OpenCloseShop(bool isActive);
  void OpenView() override;
  // The prices and the starter pack's button as the store and the record have them now.
  void Refresh();
};

}  // namespace carpool
