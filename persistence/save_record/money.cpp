/*
 * Formats coin amounts, converts them to int and moves them to and from JSON, with a defined
 * answer for odd numbers and malformed JSON.
 */
#include "persistence/save_record/money.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace carpool {

std::string Money::ConvertToString() const {
  const double v = value;
  if (v >= 1000 && v < 1000000) return fmt::format("{:.1f}K", v / 1000);
  if (v >= 1000000 && v < 1000000000) return fmt::format("{:.1f}M", v / 1000000);
  if (v >= 1000000000) return fmt::format("{:.1f}B", v / 1000000000);
  // Negative amounts come here whatever their size: -1500 gives "-1500". -0.3 rounds to negative
  // zero, which is shown as "0".
  const double whole = std::round(v);  // halves away from zero
  if (!std::isfinite(whole)) return fmt::format("{}", whole);
  return fmt::format("{:.0f}", whole == 0 ? 0.0 : whole);
}

int Money::ToInt() const {
  // NaN would pass both limit tests below, and casting it to int is undefined.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

void to_json(engine::Json& j, const Money& m) { j = engine::Json{{"value", m.value}}; }

void from_json(const engine::Json& j, Money& m) {
  m.value = j.is_object() && j.contains("value") && j["value"].is_number() ? j["value"].get<double>() : 0.0;
}

}  // namespace carpool
