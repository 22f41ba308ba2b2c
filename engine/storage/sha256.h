#pragma once
#include <string>
#include <string_view>

namespace engine {

// SHA-256 of the bytes of `data`, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);
// HMAC-SHA-256 of `data` under `key`, as 64 lower-case hexadecimal digits.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

}  // namespace engine
