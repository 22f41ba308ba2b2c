#pragma once
// Where the game reports what players do: named app events, level progression and
// design events, attribution events, ad events. The null backend drops them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace carpool {

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

// Named parameters of an event, in the order they are given.
using EventParams = std::vector<std::pair<std::string, std::string>>;

// What the backend's dependency check found (it runs off the main thread).
enum class AnalyticsStatus { Available, UnavailableDamaged, UnavailableOther };

class Analytics {
 public:
  virtual ~Analytics() = default;
  // An app event without parameters.
  virtual void LogEvent(std::string_view name) = 0;
  virtual void SendProgressionEvent(ProgressionStatus status, std::string_view eventName) = 0;
  // A design event; its id is the parts joined with ": ".
  virtual void SendDesignEvent(std::string_view category, std::string_view subCategory, std::string_view outcome) = 0;
  virtual void SendAttributionEvent(std::string_view name) = 0;
  // An app event with named parameters (the ad impression's revenue report).
  virtual void LogEventWithParameters(std::string_view /*name*/, const EventParams& /*params*/) {}
  // An attribution event carrying a text value.
  virtual void SendAttributionEventWithValue(std::string_view /*name*/, std::string_view /*value*/) {}
  // An ad event of the game analytics: what happened, the ad's kind, the network, the placement.
  virtual void SendAdEvent(std::string_view /*action*/, std::string_view /*type*/, std::string_view /*network*/,
                           std::string_view /*placement*/) {}
  // A resource event of the game analytics: `amount` of `currency` came in ("Source") or went
  // out ("Sink") of the player's hands.
  virtual void SendResourceEvent(std::string_view /*flow*/, std::string_view /*currency*/, double /*amount*/) {}
  // Checks that the backend can take events. Called once, on a thread of its own: it must
  // not touch the world.
  virtual AnalyticsStatus CheckDependencies() { return AnalyticsStatus::Available; }
  // The app is closing: send what is waiting, for at most `seconds`.
  virtual void FlushBeforeQuit(double /*seconds*/) {}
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

inline const char* AnalyticsStatusName(AnalyticsStatus status) {
  switch (status) {
    case AnalyticsStatus::Available: return "Available";
    case AnalyticsStatus::UnavailableDamaged: return "UnavailableDamaged";
    case AnalyticsStatus::UnavailableOther: return "UnavailableOther";
  }
  return "Unknown";
}

}  // namespace carpool
