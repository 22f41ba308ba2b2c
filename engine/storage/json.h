#pragma once
// JSON through nlohmann-json. Records are written with their members in declaration
// order, so the ordered form is used throughout.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

using Json = nlohmann::ordered_json;

// The one pretty-printed form the game writes (four-space indent). Digests are taken
// over this text, so writer and checker must both use it.
std::string PrettyJson(const Json& value);
// Compact form.
std::string CompactJson(const Json& value);
// Parses `text`; on any failure (syntax, a number out of range) returns empty and puts the
// parser's message in `error`. Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// Reads member `member` of `j` into `target` when it is there and of the target's kind;
// otherwise `target` keeps its value (a data asset's default).
template <class T>
void ReadMember(const Json& j, const char* member, T& target) {
  if (auto it = j.find(member); it != j.end()) {
    try {
      target = it->template get<T>();
    } catch (const Json::exception&) {
    }
  }
}

// Colours as {"r", "g", "b", "a"}; a missing alpha is 1.
inline void to_json(Json& j, const Color& c) { j = Json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }
inline void from_json(const Json& j, Color& c) {
  c.r = j.value("r", 0.0f);
  c.g = j.value("g", 0.0f);
  c.b = j.value("b", 0.0f);
  c.a = j.value("a", 1.0f);
}

}  // namespace engine
