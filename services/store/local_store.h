#pragma once
// Our own store: it knows the game's products, asks the player on a purchase sheet (drawn by
// the interface from Pending()), and leaves a receipt signed with its key for every completed
// purchase in the player's folder, from which non-consumables are restored.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/store/store.h"

namespace engine {
class World;
}

namespace carpool {

// What our store does with a purchase the player confirms: completes it, reports that the
// player backed out, declines the payment; or it knows none of the game's products.
enum class StoreMode { Available, Cancelling, Failing, Missing };

// "success" (or "available"), "cancel", "failure" (or "failing"), "missing"; empty when the text names none.
std::optional<StoreMode> ParseStoreMode(std::string_view text);
std::string_view StoreModeName(StoreMode mode);

struct LocalStoreSettings {
  StoreMode mode = StoreMode::Available;
  std::string receiptKey;  // signs the receipts: a setting (assets/data/StoreSettings.json, services.json)
  std::filesystem::path receiptsFile;                   // empty: receipts kept in memory only
};

inline constexpr const char* kReceiptsFile = "receipts.json";

class LocalStore final : public Store {
 public:
  struct PendingPurchase {
    std::string productId;
    std::string price;
  };

  LocalStore(engine::World& world, LocalStoreSettings settings);

  bool IsReady() const override { return ready_; }
  void Initialize(const std::vector<StoreProduct>& products) override;
  void Purchase(std::string_view productId, std::function<void(const PurchaseResult&)> done) override;
  std::string Price(std::string_view productId) const override;
  std::vector<std::string> RestoreReceipts() const override;

  // The purchase the sheet asks the player about.
  const std::optional<PendingPurchase>& Pending() const { return pending_; }
  void Confirm();
  void Cancel();

 private:
  void Finish(PurchaseResult result);
  std::vector<std::string> ReadReceipts() const;
  void KeepReceipt(const std::string& text);

  engine::World& world_;
  LocalStoreSettings settings_;
  bool ready_ = false;
  std::map<std::string, StoreProduct, std::less<>> products_;
  std::optional<PendingPurchase> pending_;
  std::function<void(const PurchaseResult&)> done_;
  std::vector<std::string> memoryReceipts_;
  int purchases_ = 0;
};

}  // namespace carpool
