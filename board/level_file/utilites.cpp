/*
 * Reads and writes the comma-separated numbers of the level file. Reading splits the text, insists
 * on the exact number of parts and passes each to ParseFloat, which throws on anything but one
 * finite number. Writing rounds to three decimals first and then prints each component.
 */
#include "board/level_file/utilites.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace carpool {
namespace {

// Empty parts are kept so that the callers' counts notice stray commas: "1,2,3," has four parts,
// and "1,,3" has three, of which ParseFloat refuses the middle one. The views point into the given
// text and must not outlive it.
std::vector<std::string_view> SplitKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string FormatNumber(float v) {
  if (v == 0) v = 0;  // no "-0" in files
  // Prints the shortest digits that read back as the same float, so 1.5 gives "1.5" and 2 gives
  // "2".
  return fmt::format("{}", v);
}

}  // namespace

float Utilites::ParseFloat(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // from_chars takes no leading plus, so it is removed here; a lone "+" becomes empty and is
  // refused below.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library reads no floats with from_chars; strtof reads the same
  // decimal forms (and hexadecimal ones, which are not numbers here). Its C locale is fixed.
  const std::string copy(text);
  char* stop = nullptr;
  value = std::strtof(copy.c_str(), &stop);
  const bool read = stop == copy.c_str() + copy.size() && copy.find_first_of("xX") == std::string::npos;
  if (text.empty() || !read || !std::isfinite(value))
#else
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // Stopping before the end means trailing characters, as in "1.5a". The finite test is needed
  // because from_chars also reads "inf" and "nan".
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
#endif
    throw FormatException(fmt::format("Input string was not in a correct format: '{}'.", text));
  return value;
}

engine::Vec3 Utilites::StringToVector3(std::string_view value) {
  const auto parts = SplitKeepingEmpty(value, ',');
  if (parts.size() != 3) throw FormatException("Invalid string format for Vector3.");
  return {ParseFloat(parts[0]), ParseFloat(parts[1]), ParseFloat(parts[2])};
}

engine::Quat Utilites::StringToQuaternion(std::string_view value) {
  const auto parts = SplitKeepingEmpty(value, ',');
  if (parts.size() != 4) throw FormatException("Invalid string format for Quaternion.");
  const float x = ParseFloat(parts[0]), y = ParseFloat(parts[1]), z = ParseFloat(parts[2]), w = ParseFloat(parts[3]);
  // The file puts w last but the constructor takes it first: "0,0.6,0,0.8" becomes Quat(0.8, 0,
  // 0.6, 0). The length is left as read, not normalised.
  return engine::Quat(w, x, y, z);
}

// For example 1.2346 becomes 1234.6, then 1235, then 1.235; the tie 0.0625 becomes 62.5, then 62,
// then 0.062.
float Utilites::RoundToThreeDecimalPlaces(float value) {
  // In float, as the level tools always wrote them; nearbyint rounds ties to even.
  return std::nearbyint(value * 1000.0f) / 1000.0f;
}

engine::Vec3 Utilites::RoundToThreeDecimalPlaces(const engine::Vec3& v) {
  return {RoundToThreeDecimalPlaces(v.x), RoundToThreeDecimalPlaces(v.y), RoundToThreeDecimalPlaces(v.z)};
}

// Each component is rounded on its own and the result is not normalised again, so its length can
// move slightly off one: two components of 0.7071 become 0.707, with length about 0.9998.
engine::Quat Utilites::RoundToThreeDecimalPlaces(const engine::Quat& q) {
  return engine::Quat(RoundToThreeDecimalPlaces(q.w), RoundToThreeDecimalPlaces(q.x), RoundToThreeDecimalPlaces(q.y),
                      RoundToThreeDecimalPlaces(q.z));
}

std::string Utilites::Vector3ToString(const engine::Vec3& value) {
  const engine::Vec3 r = RoundToThreeDecimalPlaces(value);
  // A small negative such as -0.0004 rounds to minus zero, which FormatNumber writes as "0".
  return FormatNumber(r.x) + "," + FormatNumber(r.y) + "," + FormatNumber(r.z);
}

std::string Utilites::QuaternionToString(const engine::Quat& value) {
  const engine::Quat r = RoundToThreeDecimalPlaces(value);
  return FormatNumber(r.x) + "," + FormatNumber(r.y) + "," + FormatNumber(r.z) + "," + FormatNumber(r.w);
}

}  // namespace carpool
