#pragma once
// An amount of coins: balances, prices and rewards. Immutable; arithmetic returns a new amount.
#include <string>

#include "engine/storage/json.h"

namespace carpool {

class Money {
 public:
  Money() = default;
  explicit Money(double value) : value(value) {}

  double Value() const { return value; }

  friend Money operator+(const Money& a, const Money& b) { return Money(a.value + b.value); }
  friend Money operator-(const Money& a, const Money& b) { return Money(a.value - b.value); }
  friend bool operator==(const Money& a, const Money& b) = default;
  static Money Add(const Money& a, const Money& b) { return a + b; }
  static Money Multiply(const Money& a, double factor) { return Money(a.value * factor); }
  // True when m1 can pay m2 (equal amounts can be paid).
  static bool CanMinus(const Money& m1, const Money& m2) { return m1.value >= m2.value; }

  // The short display form: 1.5K, 2.0M, 1.0B, or the whole number below 1000.
  std::string ConvertToString() const;
  std::string ToString() const { return ConvertToString(); }
  // Truncated toward zero (saturating at the 32-bit range).
  int ToInt() const;
  float ToFloat() const { return static_cast<float>(value); }

  double value = 0;
};

// {"value": number}
void to_json(engine::Json& j, const Money& m);
void from_json(const engine::Json& j, Money& m);

}  // namespace carpool
