#pragma once
// The game's products and the store that sells them: the catalogue, the prices shown, buying
// and restoring. A purchase counts only with a receipt that verifies under the game's key and
// names a product of the catalogue; then ONItemPurchased tells the shop what to grant.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/managers/singleton.h"
#include "services/store/store.h"

namespace carpool {

enum class PurchaseType { None = 0, RemoveAds = 1, CoinsPurchase = 2, StarterPack = 3, EnjoyPack = 4 };

struct PacksData {
  int shuffleB = 0, sortB = 0, vipB = 0;
};

struct PurchaseItem {
  std::string productID;
  std::string name;
  float price = 0;  // shown when the store gives no price
  int value = 0;    // coins granted
  uint8_t id = 0;
  bool consumable = true;
  PacksData packData;
};

struct IAPData {
  PurchaseType purchaseType = PurchaseType::None;
  std::vector<PurchaseItem> IAPItems;
};

struct PurchaseData {
  std::vector<IAPData> IAPDatas;
  // Reads assets/data/PurchaseData.json; a missing or broken asset leaves the catalogue empty.
  static PurchaseData Load(engine::World& world, const std::string& assetPath = "data/PurchaseData.json");
};

class InAppManager : public Singleton<InAppManager> {
 public:
  using Singleton::Singleton;
  using ItemPurchased = std::function<void(PurchaseType, const PurchaseItem*)>;

  PurchaseData purchaseData;
  // The key the store's receipts are signed with.
  std::string receiptKey;
  // Raised for every purchase that verified (and for restored non-consumables, with `restored`).
  std::vector<std::function<void(PurchaseType, const PurchaseItem&, bool restored)>> ONItemPurchased;
  // The blocking panel while a purchase runs, and the line the player is told when one fails.
  std::function<void(bool shown)> loadingPanel;
  std::function<void(const std::string& text)> message;

  // The store's price, else the catalogue's with two decimals; "N/A" for an unknown item.
  std::string GetLocalizedPrice(PurchaseType type, int id) const;
  const PurchaseItem* Find(PurchaseType type, int id) const;
  int GetValue(PurchaseType type, int id) const;
  PacksData GetPackData(PurchaseType type, int id) const;
  void BuyProduct(PurchaseType type, int id);
  void BuyProductID(const std::string& productId);
  // Grants the non-consumables of the receipts the store kept.
  void RestorePurchases();
  // What the last purchase came to, for the tests and the log.
  std::string lastOutcome;

 protected:
  void OnInit() override;

 private:
  void OnPurchaseResult(const PurchaseResult& result);
  // The category and item a verified receipt names; false when it names none.
  bool Match(const std::string& productId, PurchaseType& type, const PurchaseItem*& item) const;
  void Loading(bool shown);
  void Tell(const std::string& text);
};

}  // namespace carpool
