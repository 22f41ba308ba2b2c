/*
 * Hashes bytes into hexadecimal text through OpenSSL, or through the portable implementation when
 * built with Emscripten, where the OpenSSL headers are not included. Either way a binary digest is
 * filled first and DigestHex spells it out.
 */
#include "engine/storage/sha256.h"

#include "engine/storage/portable_sha256.h"

#ifndef __EMSCRIPTEN__
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

namespace engine {

std::string Sha256Hex(std::string_view data) {
#ifdef __EMSCRIPTEN__
  return DigestHex(PortableSha256(data));
#else
  Sha256Digest digest{};  // SHA-256 writes exactly its 32 bytes
  unsigned int length = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr) return {};
  const bool ok = EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
                  EVP_DigestUpdate(context, data.data(), data.size()) == 1 &&
                  EVP_DigestFinal_ex(context, digest.data(), &length) == 1;
  // Freed before `ok` is looked at, so the failure return does not leak the context.
  EVP_MD_CTX_free(context);
  // An empty string instead of 64 digits tells the caller that hashing failed.
  if (!ok) return {};
  return DigestHex(digest);
#endif
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
#ifdef __EMSCRIPTEN__
  return DigestHex(PortableHmacSha256(key, data));
#else
  Sha256Digest digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
       digest.data(), &length);
  return DigestHex(digest);
#endif
}

}  // namespace engine
