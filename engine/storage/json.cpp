#include "engine/storage/json.h"

namespace engine {

std::string PrettyJson(const Json& value) { return value.dump(4); }

std::string CompactJson(const Json& value) { return value.dump(); }

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    if (error != nullptr) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
