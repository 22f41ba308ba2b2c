#include "engine/storage/sha256.h"

#ifdef __EMSCRIPTEN__
#include "engine/storage/portable_sha256.h"
#else
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {

std::string Hex(const unsigned char* digest, unsigned int length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

}  // namespace
#endif

std::string Sha256Hex(std::string_view data) {
#ifdef __EMSCRIPTEN__
  return DigestHex(PortableSha256(data));
#else
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr) return {};
  const bool ok = EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
                  EVP_DigestUpdate(context, data.data(), data.size()) == 1 &&
                  EVP_DigestFinal_ex(context, digest, &length) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) return {};
  return Hex(digest, length);
#endif
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
#ifdef __EMSCRIPTEN__
  return DigestHex(PortableHmacSha256(key, data));
#else
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
       digest, &length);
  return Hex(digest, length);
#endif
}

}  // namespace engine
