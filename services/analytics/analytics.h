#pragma once
// Where the game reports what players do: named app events, level progression and
// design events, attribution events. The null backend drops them.
#include <string>
#include <string_view>

namespace carpool {

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class Analytics {
 public:
  virtual ~Analytics() = default;
  // An app event without parameters.
  virtual void LogEvent(std::string_view name) = 0;
  virtual void SendProgressionEvent(ProgressionStatus status, std::string_view eventName) = 0;
  // A design event; its id is the parts joined with ": ".
  virtual void SendDesignEvent(std::string_view category, std::string_view subCategory, std::string_view outcome) = 0;
  virtual void SendAttributionEvent(std::string_view name) = 0;
};

class NullAnalytics final : public Analytics {
 public:
  void LogEvent(std::string_view) override {}
  void SendProgressionEvent(ProgressionStatus, std::string_view) override {}
  void SendDesignEvent(std::string_view, std::string_view, std::string_view) override {}
  void SendAttributionEvent(std::string_view) override {}
};

// The design event id of `category`, `subCategory` and `outcome`: "a: b: c".
inline std::string DesignEventId(std::string_view category, std::string_view subCategory, std::string_view outcome) {
  return std::string(category) + ": " + std::string(subCategory) + ": " + std::string(outcome);
}

}  // namespace carpool
