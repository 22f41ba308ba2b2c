/*
 * Loads the product catalogue, registers it with the store and turns store results into grants. A
 * purchase runs from BuyProduct through Find and BuyProductID to the store, whose callback reaches
 * OnPurchaseResult; there the receipt is verified and matched to the catalogue before the
 * listeners are told. RestorePurchases sends the kept receipts through the same checks. Find and
 * Match hand out pointers into purchaseData, so the catalogue must not change while one is in use.
 */
#include "collection_shop/shop/in_app_manager.h"

#include <fmt/format.h>

#include "engine/storage/json.h"
#include "engine/storage/storage.h"
#include "services/store/receipt.h"

namespace carpool {
namespace {

// The match is exact, case included. A category with an unknown name is still loaded as None, so
// its products are registered with the store and Match can find them.
PurchaseType ParsePurchaseType(const std::string& text) {
  if (text == "RemoveAds") return PurchaseType::RemoveAds;
  if (text == "CoinsPurchase") return PurchaseType::CoinsPurchase;
  if (text == "StarterPack") return PurchaseType::StarterPack;
  if (text == "EnjoyPack") return PurchaseType::EnjoyPack;
  return PurchaseType::None;
}

}  // namespace

PurchaseData PurchaseData::Load(engine::World& world, const std::string& assetPath) {
  PurchaseData data;
  const auto json = engine::ReadDataAsset(world, assetPath, "the shop sells nothing");
  if (!json) return data;
  // Every field is mandatory: at() throws on a missing one and get() on a wrong type. The catch
  // then empties data, so a half-read catalogue never reaches the shop.
  try {
    for (const auto& category : json->at("IAPDatas")) {
      IAPData iap;
      iap.purchaseType = ParsePurchaseType(category.at("PurchaseType").get<std::string>());
      for (const auto& j : category.at("IAPItems")) {
        PurchaseItem item;
        item.productID = j.at("productID").get<std::string>();
        item.name = j.at("name").get<std::string>();
        item.price = j.at("price").get<float>();
        item.value = j.at("value").get<int>();
        // Ids have to lie within 0 to 255 to survive this narrowing; 260 would be kept as 4.
        item.id = j.at("id").get<uint8_t>();
        // Any other text makes the item non-consumable, and with that restorable.
        item.consumable = j.at("productType").get<std::string>() == "Consumable";
        const auto& pack = j.at("packData");
        item.packData = {pack.at("shuffleB").get<int>(), pack.at("sortB").get<int>(), pack.at("vipB").get<int>()};
        iap.IAPItems.push_back(item);
      }
      data.IAPDatas.push_back(std::move(iap));
    }
  } catch (const std::exception& e) {
    world.GetLog().Error("The data asset " + assetPath + " could not be read: " + e.what());
    data = {};
  }
  return data;
}

void InAppManager::OnInit() {
  // A catalogue filled in before initialization is kept, and the asset is then not read.
  if (purchaseData.IAPDatas.empty()) purchaseData = PurchaseData::Load(GetWorld());
  std::vector<StoreProduct> products;
  for (const IAPData& category : purchaseData.IAPDatas)
    for (const PurchaseItem& item : category.IAPItems) products.push_back({item.productID, item.consumable, item.price});
  GetWorld().Service<Store>().Initialize(products);
  if (GetWorld().Service<Store>().IsReady()) GetWorld().GetLog().Info("OnInitialized: PASS");
}

// An id needs to be unique within its category only. The search ends at the first category of the
// type, so items in a second category of that type are not found here.
const PurchaseItem* InAppManager::Find(PurchaseType type, int id) const {
  for (const IAPData& category : purchaseData.IAPDatas) {
    if (category.purchaseType != type) continue;
    for (const PurchaseItem& item : category.IAPItems)
      if (item.id == id) return &item;
    GetWorld().GetLog().Error(fmt::format("IAPItem not found for id {}", id));
    return nullptr;
  }
  GetWorld().GetLog().Error(fmt::format("IAPData not found for PurchaseType {}", static_cast<int>(type)));
  return nullptr;
}

std::string InAppManager::GetLocalizedPrice(PurchaseType type, int id) const {
  const PurchaseItem* item = Find(type, id);
  if (!item) return "N/A";
  std::string price = GetWorld().Service<Store>().Price(item->productID);
  // Two decimals: a fallback of 4.99 reads "4.99", not a rounded "5.0".
  return price.empty() ? fmt::format("{:.2f}", item->price) : price;
}

// An unknown item gives 0, which a caller can't tell from an item worth 0; the log has the
// difference.
int InAppManager::GetValue(PurchaseType type, int id) const {
  const PurchaseItem* item = Find(type, id);
  return item ? item->value : 0;
}

PacksData InAppManager::GetPackData(PurchaseType type, int id) const {
  const PurchaseItem* item = Find(type, id);
  return item ? item->packData : PacksData{};
}

void InAppManager::BuyProduct(PurchaseType type, int id) {
  if (const PurchaseItem* item = Find(type, id)) BuyProductID(item->productID);
}

void InAppManager::BuyProductID(const std::string& productId) {
  Store& store = GetWorld().Service<Store>();
  // Checked before the loading panel goes up: without a purchase no result would arrive to take it
  // down.
  if (!store.IsReady()) {
    GetWorld().GetLog().Info("BuyProductID FAIL. Not initialized.");
    Tell("The store is not available");
    return;
  }
  Loading(true);
  GetWorld().GetLog().Info("Purchasing product asynchronously: '" + productId + "'");
  // The callback holds this, so the manager has to outlive a running purchase.
  store.Purchase(productId, [this](const PurchaseResult& result) { OnPurchaseResult(result); });
}

// On failure item is null and type keeps the caller's value, which is why callers start it at
// None.
bool InAppManager::Match(const std::string& productId, PurchaseType& type, const PurchaseItem*& item) const {
  item = nullptr;
  for (const IAPData& category : purchaseData.IAPDatas)
    for (const PurchaseItem& candidate : category.IAPItems)
      if (candidate.productID == productId) {  // the last match in catalogue order wins
        type = category.purchaseType;
        item = &candidate;
      }
  return item != nullptr;
}

void InAppManager::OnPurchaseResult(const PurchaseResult& result) {
  // Comes first so that the panel goes down on each of the paths below.
  Loading(false);
  if (!result.success) {
    // A cancelled purchase is recorded and logged, but the player gets no message about it.
    lastOutcome = result.outcome == PurchaseOutcome::Cancelled ? "cancelled"
                  : result.outcome == PurchaseOutcome::MissingProduct ? "missing product" : "failed";
    GetWorld().GetLog().Info(fmt::format("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", result.productId, result.error));
    if (result.outcome == PurchaseOutcome::MissingProduct) Tell("This product is not available");
    else if (result.outcome == PurchaseOutcome::Failed) Tell("Purchase failed");
    return;
  }
  // Nothing is granted on the store's word alone: the receipt must be ours and name the product.
  const auto receipt = VerifyReceipt(result.receipt, receiptKey);
  PurchaseType type = PurchaseType::None;
  const PurchaseItem* item = nullptr;
  // The order matters: the receipt is dereferenced only once it exists, and Match sets item last.
  // A valid receipt for another product than the one reported grants nothing.
  if (!receipt || receipt->productId != result.productId || !Match(receipt->productId, type, item)) {
    lastOutcome = "refused";
    GetWorld().GetLog().Warning(fmt::format("ProcessPurchase: FAIL. Product: '{}': {}", result.productId,
                                            receipt ? "not a product of the catalogue" : "the receipt does not verify"));
    Tell("Purchase could not be verified");
    return;
  }
  // Set before the listeners run, so they can already read the outcome.
  lastOutcome = "granted";
  GetWorld().GetLog().Info("ProcessPurchase: PASS. Product: '" + item->productID + "'");
  for (auto& listener : ONItemPurchased) listener(type, *item, false);
  GetWorld().GetLog().Info("Item Purchased");
}

// Works without the loading panel or player messages; the result shows in the log and through the
// listeners.
void InAppManager::RestorePurchases() {
  Store& store = GetWorld().Service<Store>();
  if (!store.IsReady()) {
    GetWorld().GetLog().Info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  int restored = 0;
  for (const std::string& text : store.RestoreReceipts()) {
    const auto receipt = VerifyReceipt(text, receiptKey);
    PurchaseType type = PurchaseType::None;
    const PurchaseItem* item = nullptr;
    // Consumables are left out because they were granted when bought and would be granted a second
    // time. All three cases share the warning below.
    if (!receipt || !Match(receipt->productId, type, item) || item->consumable) {
      GetWorld().GetLog().Warning("RestorePurchases: a receipt that does not verify is skipped");
      continue;
    }
    // Counts receipts, not products: two receipts for one product call the listeners twice, so a
    // restored grant should bear repeating.
    ++restored;
    for (auto& listener : ONItemPurchased) listener(type, *item, true);
  }
  GetWorld().GetLog().Info(fmt::format("RestorePurchases: {} restored", restored));
}

void InAppManager::Loading(bool shown) {
  if (loadingPanel) loadingPanel(shown);
}

void InAppManager::Tell(const std::string& text) {
  if (message) message(text);
}

}  // namespace carpool
