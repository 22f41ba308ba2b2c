#pragma once
// What the shop grants: coins and booster packs bought, the starter pack (once, for good),
// no-ads, and free coins for a video; and when the starter pack's popup offers it again.
#include <string>

#include "collection_shop/shop/in_app_manager.h"
#include "frame/managers/singleton.h"

namespace carpool {

class ShopManager : public Singleton<ShopManager> {
 public:
  using Singleton::Singleton;
  int freeCoins = 180;
  std::string starterPackProductID = "com.pelmoran.starterpack";
  bool isStarterPackPurchased = false;
  // Seconds of timer time between two offers of the starter pack, and the timer that paces them.
  float starterPackFrequency = 600;
  std::string startPackTimeKey = "startPackTimeKey01";
  // The game clock when the popup was last shown (kept under "LastPopupTime").
  float _lastPopupTime = 0;

  void GetFreeCoins();
  bool IsAdPlaying() const { return _isAdPlaying; }
  void OnItemsPurchased(PurchaseType type, const PurchaseItem& item, bool restored);
  void OnStarterPackPurchased(const PurchaseItem& item, bool restored);
  // After a lost level: the starter pack's popup, when it is not bought and its timer ran out.
  void CheckAndShowPopup();
  // The popup now, and the next offer `starterPackFrequency` seconds on.
  void ShowPopup();

 protected:
  void OnInit() override;

 private:
  void GiveBoosters(const PacksData& pack);
  bool _isAdPlaying = false;
  int _rewardAmount = 0;
};

}  // namespace carpool
