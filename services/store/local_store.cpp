/*
 * Runs a purchase in two steps: Purchase parks the request with its callback, and Confirm or
 * Cancel settles it later. Both end in Finish, which frees the slot and then reports. A refused
 * request is answered at once and leaves a parked one untouched. Initialize has to come first,
 * because Purchase refuses products it was not given.
 */
#include "services/store/local_store.h"

#include <chrono>
#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "services/store/receipt.h"

namespace carpool {

std::optional<StoreMode> ParseStoreMode(std::string_view text) {
  if (text == "success" || text == "available") return StoreMode::Available;
  if (text == "cancel") return StoreMode::Cancelling;
  if (text == "failure" || text == "failing") return StoreMode::Failing;
  if (text == "missing") return StoreMode::Missing;
  return std::nullopt;
}

// Gives the first spelling ParseStoreMode accepts for a mode, so a name parses back to the same
// mode; "available" comes back as "success".
std::string_view StoreModeName(StoreMode mode) {
  switch (mode) {
    case StoreMode::Available: return "success";
    case StoreMode::Cancelling: return "cancel";
    case StoreMode::Failing: return "failure";
    case StoreMode::Missing: return "missing";
  }
  return "";
}

LocalStore::LocalStore(engine::World& world, LocalStoreSettings settings) : world_(world), settings_(std::move(settings)) {}

void LocalStore::Initialize(const std::vector<StoreProduct>& products) {
  // A store with missing products knows none of the game's.
  if (settings_.mode != StoreMode::Missing)
    for (const StoreProduct& product : products) products_[product.productId] = product;
  // Ready even when the products are withheld, so purchases then end as MissingProduct.
  ready_ = true;
}

std::string LocalStore::Price(std::string_view productId) const {
  const auto it = products_.find(productId);
  // Our store has no price list of its own: the sheet shows the game's price.
  return it == products_.end() ? std::string() : fmt::format("{:.2f}", it->second.fallbackPrice);
}

void LocalStore::Purchase(std::string_view productId, std::function<void(const PurchaseResult&)> done) {
  // There is one slot for a request and its callback; overwriting it would leave the first caller
  // without an answer.
  if (pending_) {
    if (done) done({false, std::string(productId), "another purchase is under way", PurchaseOutcome::Failed, {}});
    return;
  }
  if (!products_.contains(productId)) {
    if (done) done({false, std::string(productId), "the store has no such product", PurchaseOutcome::MissingProduct, {}});
    return;
  }
  pending_ = PendingPurchase{std::string(productId), Price(productId)};
  done_ = std::move(done);
}

void LocalStore::Confirm() {
  if (!pending_) return;
  const std::string id = pending_->productId;
  if (settings_.mode == StoreMode::Failing) {
    Finish({false, id, "the payment was declined", PurchaseOutcome::Failed, {}});
    return;
  }
  if (settings_.mode == StoreMode::Cancelling) {
    Finish({false, id, "the player backed out of the payment", PurchaseOutcome::Cancelled, {}});
    return;
  }
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The counter keeps two purchases within the same second apart: their transactions end in -1 and
  // -2.
  const Receipt receipt = SignReceipt(id, fmt::format("local-{}-{}", now, ++purchases_), now, settings_.receiptKey);
  const std::string text = receipt.ToText();
  // Kept before Finish reports, so a callback that restores purchases already finds this one. The
  // lookup cannot fail: Purchase checked the id, and products are not removed.
  if (!products_.at(id).consumable) KeepReceipt(text);
  Finish({true, id, {}, PurchaseOutcome::Success, text});
}

void LocalStore::Cancel() {
  if (pending_) Finish({false, pending_->productId, "the player cancelled", PurchaseOutcome::Cancelled, {}});
}

// The result is taken by value because the reset destroys the pending purchase its product id came
// from.
void LocalStore::Finish(PurchaseResult result) {
  pending_.reset();
  // The callback is moved out before it runs, so it may start another purchase without its new
  // callback being cleared.
  if (auto done = std::exchange(done_, nullptr)) done(result);
}

std::vector<std::string> LocalStore::ReadReceipts() const {
  if (settings_.receiptsFile.empty()) return memoryReceipts_;
  std::vector<std::string> receipts;
  const auto text = engine::ReadFile(settings_.receiptsFile);
  if (!text) return receipts;
  const auto json = engine::ParseJson(*text);
  if (!json || !json->is_array()) {
    world_.GetLog().Warning("store: " + settings_.receiptsFile.filename().string() + " is not a list of receipts");
    return receipts;
  }
  // Entries that are not strings are skipped, and so are dropped when KeepReceipt next rewrites
  // the list.
  for (const auto& item : *json)
    if (item.is_string()) receipts.push_back(item.get<std::string>());
  return receipts;
}

void LocalStore::KeepReceipt(const std::string& text) {
  if (settings_.receiptsFile.empty()) {
    memoryReceipts_.push_back(text);
    return;
  }
  std::vector<std::string> receipts = ReadReceipts();
  receipts.push_back(text);
  engine::Json list = engine::Json::array();
  for (const auto& r : receipts) list.push_back(r);
  // A failed write is only logged; Confirm still reports success and passes the receipt on in the
  // result.
  if (!engine::WriteFileAtomic(settings_.receiptsFile, engine::PrettyJson(list)))
    world_.GetLog().Warning("store: the receipt could not be kept");
}

std::vector<std::string> LocalStore::RestoreReceipts() const { return ReadReceipts(); }

}  // namespace carpool
