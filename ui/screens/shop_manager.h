#pragma once
// What the shop grants: coins and booster packs bought, the starter pack (once, for good),
// no-ads, and free coins for a video.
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

  void GetFreeCoins();
  bool IsAdPlaying() const { return _isAdPlaying; }
  void OnItemsPurchased(PurchaseType type, const PurchaseItem& item, bool restored);
  void OnStarterPackPurchased(const PurchaseItem& item, bool restored);

 protected:
  void OnInit() override;

 private:
  void GiveBoosters(const PacksData& pack);
  bool _isAdPlaying = false;
  int _rewardAmount = 0;
};

}  // namespace carpool
