#pragma once
// The world's seeded random generator; the same seed gives the same game.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint32_t seed = 1) : engine_(seed) {}
  void Seed(uint32_t seed) { engine_.seed(seed); }

  // An integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
  }
  // A float in [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * Value();
  }
  // A float in [0, 1].
  float Value() { return static_cast<float>(engine_() & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }
  uint32_t Next() { return engine_(); }

 private:
  std::mt19937 engine_;
};

}  // namespace engine
