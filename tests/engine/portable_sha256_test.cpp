// The browser build's SHA-256 and HMAC-SHA-256 give the desktop's (OpenSSL) digests: at every
// length around the 64-byte block and its 56-byte padding boundary, for keys shorter than, as
// long as and longer than a block, and on the published vectors.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/portable_sha256.h"
#include "engine/storage/sha256.h"

namespace {

std::string Bytes(size_t length, unsigned seed) {
  std::string text(length, '\0');
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 3)) & 0xFF);
  return text;
}

TEST(PortableSha256, MatchesOpenSslAtEveryLengthAroundTheBlocks) {
  for (size_t length = 0; length <= 200; ++length) {
    const std::string data = Bytes(length, 1);
    ASSERT_EQ(engine::DigestHex(engine::PortableSha256(data)), engine::Sha256Hex(data)) << "length " << length;
  }
  const std::string large = Bytes(1 << 20, 2);
  EXPECT_EQ(engine::DigestHex(engine::PortableSha256(large)), engine::Sha256Hex(large));
}

TEST(PortableSha256, HmacMatchesOpenSslForShortBlockAndLongKeys) {
  for (size_t keyLength : {0u, 1u, 20u, 63u, 64u, 65u, 131u}) {
    for (size_t length : {0u, 1u, 55u, 56u, 64u, 119u, 1000u}) {
      const std::string key = Bytes(keyLength, 3), data = Bytes(length, 4);
      ASSERT_EQ(engine::DigestHex(engine::PortableHmacSha256(key, data)), engine::HmacSha256Hex(key, data))
          << "key " << keyLength << " data " << length;
    }
  }
  // RFC 4231, test case 2.
  EXPECT_EQ(engine::DigestHex(engine::PortableHmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(PortableSha256, ConstantTimeEqualTellsEqualFromDifferentTexts) {
  EXPECT_TRUE(engine::ConstantTimeEqual("", ""));
  EXPECT_TRUE(engine::ConstantTimeEqual("abc", "abc"));
  EXPECT_FALSE(engine::ConstantTimeEqual("abc", "abd"));
  EXPECT_FALSE(engine::ConstantTimeEqual("abc", "Abc"));
  EXPECT_FALSE(engine::ConstantTimeEqual("abc", "abcd"));
}

}  // namespace
