#include "engine/storage/json.h"

namespace engine {

// A string that is not UTF-8 is written with replacement characters rather than throwing, so a
// save never stops at a stray byte.
std::string PrettyJson(const Json& value) { return value.dump(4, ' ', false, Json::error_handler_t::replace); }

std::string CompactJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax: a number too large for a double (1e400) is the library's out_of_range.
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
