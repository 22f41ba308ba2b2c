#pragma once
// Encodes single values for the dictionary store: a list wrapped in a record whose
// one member is "Value", so 5 becomes {"Value":[5]}.
#include <string>
#include <vector>

#include "engine/storage/json.h"

namespace carpool {

struct JsonHelper {
  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
    engine::Json wrapper = engine::Json::object();
    wrapper["Value"] = array;
    return prettyPrint ? engine::PrettyJson(wrapper) : engine::CompactJson(wrapper);
  }
};

}  // namespace carpool
