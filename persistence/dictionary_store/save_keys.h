#pragma once
#include <string>

namespace carpool {

// A named key of the dictionary store with its default value.
template <class T>
struct Keys {
  Keys(std::string _key, T _defaultValue) : Key(std::move(_key)), defaultValue(std::move(_defaultValue)) {}
  std::string Key;
  T defaultValue;
};

struct SaveKeys {
  static inline const Keys<int> _level{"Level", 1};
};

}  // namespace carpool
