/*
 * Digests a message by feeding its bytes through a 64-byte block buffer, mixing each full block
 * into eight state words, then padding and closing the last block. The keyed digest runs two such
 * passes, the second over the first's result. Each pass uses its own hash object, so the functions
 * share no mutable state.
 */
#include "engine/storage/portable_sha256.h"

#include <algorithm>

namespace engine {

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must be 1 to 31: at 0 the left shift would be by the full 32 bits, which is undefined. The
// callers pass constants from 2 to 25.
constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Holds one message in progress: any number of Update calls, then a single Final. Final leaves
// `used_` at 64 and the state finished, so another message needs a new object.
class Sha256 {
 public:
  // Splitting a message over several calls gives the same digest as one call, since a partial
  // block waits in `block_`. On return `used_` is below 64, which leaves Final room for its marker
  // byte.
  void Update(std::string_view data) {
    for (unsigned char c : data) {
      block_[used_++] = c;
      if (used_ == 64) {
        Compress();
        used_ = 0;
      }
    }
    bits_ += static_cast<uint64_t>(data.size()) * 8;
  }

  Sha256Digest Final() {
    const uint64_t bits = bits_;
    block_[used_++] = 0x80;
    // The length needs the block's last 8 bytes. A 55-byte message has `used_` at 56 after the
    // marker and fits in one block; a 56-byte one reaches 57, so this block is zero-filled and
    // compressed and the length goes into a second.
    if (used_ > 56) {
      while (used_ < 64) block_[used_++] = 0;
      Compress();
      used_ = 0;
    }
    while (used_ < 56) block_[used_++] = 0;
    // Most significant byte first, whatever the machine's byte order: "abc" ends in seven zero
    // bytes and 24.
    for (int i = 7; i >= 0; --i) block_[used_++] = static_cast<uint8_t>(bits >> (i * 8));
    Compress();
    Sha256Digest digest{};
    for (int i = 0; i < 8; ++i)
      for (int b = 0; b < 4; ++b) digest[i * 4 + b] = static_cast<uint8_t>(state_[i] >> (24 - b * 8));
    return digest;
  }

 private:
  void Compress() {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = (uint32_t{block_[i * 4]} << 24) | (uint32_t{block_[i * 4 + 1]} << 16) | (uint32_t{block_[i * 4 + 2]} << 8) |
             uint32_t{block_[i * 4 + 3]};
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
      const uint32_t choose = (e & f) ^ (~e & g);
      const uint32_t t1 = h + s1 + choose + kRound[i] + w[i];
      const uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
      const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
      const uint32_t t2 = s0 + majority;
      // The words shift from last to first so that each takes its neighbour's old value; `e` must
      // read `d` before `d` is overwritten.
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // Adding to the old state, rather than replacing it, chains this block to those before it; the
    // sums wrap modulo 2^32.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
  }

  uint32_t state_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint8_t block_[64] = {};
  size_t used_ = 0;
  uint64_t bits_ = 0;
};

}  // namespace

Sha256Digest PortableSha256(std::string_view data) {
  Sha256 hash;
  hash.Update(data);
  return hash.Final();
}

Sha256Digest PortableHmacSha256(std::string_view key, std::string_view data) {
  constexpr size_t kBlock = 64;
  std::string padded(kBlock, '\0');
  // A key of exactly 64 bytes is used as it is; a longer one is replaced by its 32-byte digest.
  // Either way the rest of `padded` stays zero.
  if (key.size() > kBlock) {
    const Sha256Digest short_key = PortableSha256(key);
    std::copy(short_key.begin(), short_key.end(), padded.begin());
  } else {
    std::copy(key.begin(), key.end(), padded.begin());
  }
  std::string inner(kBlock, '\0'), outer(kBlock, '\0');
  for (size_t i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<char>(padded[i] ^ 0x36);
    outer[i] = static_cast<char>(padded[i] ^ 0x5c);
  }
  Sha256 first;
  first.Update(inner);
  first.Update(data);
  const Sha256Digest innerDigest = first.Final();
  Sha256 second;
  second.Update(outer);
  // The inner digest goes in as its 32 raw bytes, not as hexadecimal text.
  second.Update(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
  return second.Final();
}

std::string DigestHex(const Sha256Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (uint8_t byte : digest) {
    // High half first, so 0xA7 becomes "a7".
    hex.push_back(kHex[byte >> 4]);
    hex.push_back(kHex[byte & 0x0F]);
  }
  return hex;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  // Unequal lengths return at once, so only the contents are hidden from timing, not the length.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Differing bits accumulate with no early exit; one unequal byte anywhere leaves the result
  // nonzero.
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace engine
