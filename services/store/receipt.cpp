#include "services/store/receipt.h"

#include "engine/storage/json.h"
#include "engine/storage/portable_sha256.h"
#include "engine/storage/sha256.h"

namespace carpool {

std::string Receipt::Payload() const {
  return engine::CompactJson(engine::Json{{"product", productId}, {"transaction", transactionId}, {"time", time}});
}

std::string Receipt::ToText() const {
  return engine::CompactJson(
      engine::Json{{"product", productId}, {"transaction", transactionId}, {"time", time}, {"signature", signature}});
}

Receipt SignReceipt(std::string productId, std::string transactionId, int64_t time, std::string_view key) {
  Receipt receipt{std::move(productId), std::move(transactionId), time, {}};
  receipt.signature = engine::HmacSha256Hex(key, receipt.Payload());
  return receipt;
}

std::optional<Receipt> VerifyReceipt(std::string_view text, std::string_view key) {
  const auto json = engine::ParseJson(text);
  if (!json || !json->is_object()) return std::nullopt;
  Receipt receipt;
  try {
    receipt.productId = json->at("product").get<std::string>();
    receipt.transactionId = json->at("transaction").get<std::string>();
    receipt.time = json->at("time").get<int64_t>();
    receipt.signature = json->at("signature").get<std::string>();
  } catch (const engine::Json::exception&) {
    return std::nullopt;
  }
  const std::string expected = engine::HmacSha256Hex(key, receipt.Payload());
  // Compared in a time that does not tell where the texts differ.
  if (!engine::ConstantTimeEqual(expected, receipt.signature)) return std::nullopt;
  // The payload as signed must be the text's own: a receipt re-ordered or padded is not ours.
  if (receipt.ToText() != text) return std::nullopt;
  return receipt;
}

}  // namespace carpool
