#pragma once
// The store that sells the game's products. The null backend sells nothing: every
// purchase fails at once.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace carpool {

enum class PurchaseOutcome { Success, Cancelled, Failed, MissingProduct };

struct PurchaseResult {
  bool success = false;
  std::string productId;
  std::string error;  // why it failed, for the log
  PurchaseOutcome outcome = PurchaseOutcome::Failed;
  std::string receipt;  // a completed purchase's signed receipt (one line of JSON)
};

// A product the game offers, as it tells the store.
struct StoreProduct {
  std::string productId;
  bool consumable = true;
  float fallbackPrice = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  virtual bool IsReady() const = 0;
  // The products the game sells; the store knows these only.
  virtual void Initialize(const std::vector<StoreProduct>& /*products*/) {}
  // Buys `productId`; `done` runs once with the result, possibly later.
  virtual void Purchase(std::string_view productId, std::function<void(const PurchaseResult&)> done) = 0;
  // The store's price text for a product; empty when it has none.
  virtual std::string Price(std::string_view /*productId*/) const { return {}; }
  // The receipts of the non-consumable products bought so far, for a restore.
  virtual std::vector<std::string> RestoreReceipts() const { return {}; }
};

class NullStore final : public Store {
 public:
  bool IsReady() const override { return false; }
  void Purchase(std::string_view productId, std::function<void(const PurchaseResult&)> done) override {
    if (done) done({false, std::string(productId), "the store is not available", PurchaseOutcome::Failed, {}});
  }
};

}  // namespace carpool
