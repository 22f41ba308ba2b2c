#pragma once
// The store that sells the game's products. The null backend sells nothing: every
// purchase fails at once.
#include <functional>
#include <string>
#include <string_view>

namespace carpool {

struct PurchaseResult {
  bool success = false;
  std::string productId;
  std::string error;  // why it failed, for the log
};

class Store {
 public:
  virtual ~Store() = default;
  virtual bool IsReady() const = 0;
  // Buys `productId`; `done` runs once with the result, possibly later.
  virtual void Purchase(std::string_view productId, std::function<void(const PurchaseResult&)> done) = 0;
};

class NullStore final : public Store {
 public:
  bool IsReady() const override { return false; }
  void Purchase(std::string_view productId, std::function<void(const PurchaseResult&)> done) override {
    if (done) done({false, std::string(productId), "the store is not available"});
  }
};

}  // namespace carpool
