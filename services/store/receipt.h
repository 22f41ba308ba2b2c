#pragma once
// The receipt a completed purchase leaves: what was bought, its transaction and when, signed
// with the store's key (HMAC-SHA-256), so that a receipt changed by a single byte is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace carpool {

struct Receipt {
  std::string productId;
  std::string transactionId;
  int64_t time = 0;        // UTC seconds
  std::string signature;   // hexadecimal HMAC-SHA-256 of Payload() under the key

  // The signed text: {"product":...,"transaction":...,"time":...}.
  std::string Payload() const;
  // The receipt as one line of JSON, signature included.
  std::string ToText() const;
  bool operator==(const Receipt&) const = default;
};

Receipt SignReceipt(std::string productId, std::string transactionId, int64_t time, std::string_view key);
// The receipt written in `text`, when it parses and its signature is the key's; empty otherwise.
std::optional<Receipt> VerifyReceipt(std::string_view text, std::string_view key);

}  // namespace carpool
