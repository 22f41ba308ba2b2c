#include "services/store/receipt.h"

#ifdef __EMSCRIPTEN__
#include "engine/storage/portable_sha256.h"
#else
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

#include "engine/storage/json.h"

namespace carpool {

namespace {

// Equal texts of one length, compared in a time that does not tell where they differ.
bool SameSecret(std::string_view a, std::string_view b) {
#ifdef __EMSCRIPTEN__
  return engine::ConstantTimeEqual(a, b);
#else
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
#endif
}

}  // namespace

std::string Receipt::Payload() const {
  return engine::CompactJson(engine::Json{{"product", productId}, {"transaction", transactionId}, {"time", time}});
}

std::string Receipt::ToText() const {
  return engine::CompactJson(
      engine::Json{{"product", productId}, {"transaction", transactionId}, {"time", time}, {"signature", signature}});
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
#ifdef __EMSCRIPTEN__
  return engine::DigestHex(engine::PortableHmacSha256(key, data));
#else
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
       digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
#endif
}

Receipt SignReceipt(std::string productId, std::string transactionId, int64_t time, std::string_view key) {
  Receipt receipt{std::move(productId), std::move(transactionId), time, {}};
  receipt.signature = HmacSha256Hex(key, receipt.Payload());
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
  const std::string expected = HmacSha256Hex(key, receipt.Payload());
  if (expected.size() != receipt.signature.size() ||
      !SameSecret(expected, receipt.signature))
    return std::nullopt;
  // The payload as signed must be the text's own: a receipt re-ordered or padded is not ours.
  if (receipt.ToText() != text) return std::nullopt;
  return receipt;
}

}  // namespace carpool
