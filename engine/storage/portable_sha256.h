#pragma once
// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104) in plain C++, for the browser build, where
// OpenSSL is not linked. The desktop digests with OpenSSL; its tests hold this one to it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest PortableSha256(std::string_view data);
Sha256Digest PortableHmacSha256(std::string_view key, std::string_view data);
// 64 lower-case hexadecimal digits.
std::string DigestHex(const Sha256Digest& digest);
// Whether two texts of one length are equal, in a time that does not depend on where they differ.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace engine
