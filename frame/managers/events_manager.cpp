/*
 * Turns what happens in the game into calls on the Analytics service, by two routes. Progression,
 * design, attribution, resource and ad events go straight to the backend, while app events sent
 * through LogEvent pass through AnalyticsInit, which may hold them until analytics is ready. The
 * ad counters use both routes, so their attribution event can leave before the app event of the
 * same name.
 */
#include "frame/managers/events_manager.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "frame/managers/analytics_init.h"

namespace carpool {

void EventsManager::OnInit() {
  // A reference set by the scene wins over the lookup. If the lookup finds nothing either, the
  // pointer stays null and LogEvent drops app events with a warning.
  if (!analyticsInit) analyticsInit = GetWorld().Instance<AnalyticsInit>();
}

Analytics& EventsManager::Backend() const { return GetWorld().Service<Analytics>(); }

void EventsManager::SendProgressionEvent(ProgressionStatus status, std::string_view eventName) {
  Backend().SendProgressionEvent(status, eventName);
}

void EventsManager::SendDesignEvent(std::string_view category, std::string_view subCategory, std::string_view outcome) {
  Backend().SendDesignEvent(category, subCategory, outcome);
}

void EventsManager::SendAttributionEvent(std::string_view name) { Backend().SendAttributionEvent(name); }

void EventsManager::SendAttributionEvent(std::string_view name, std::string_view value) {
  Backend().SendAttributionEventWithValue(name, value);
}

void EventsManager::LogEvent(const std::string& name) {
  if (analyticsInit)
    analyticsInit->LogEvent(name);
  else
    GetWorld().GetLog().Warning("EventsManager: no AnalyticsInit in the scene; app event " + name + " is dropped");
}

void EventsManager::RewardedVideoWatched(int total) {
  // The running total is part of the event name: the third video watched sends rv_watch_3.
  const std::string name = fmt::format("rv_watch_{}", total);
  LogEvent(name);
  SendAttributionEvent(name);
}

void EventsManager::InterstitialCounted(int countBefore) {
  // The number excludes the interstitial being reported, so the first one sends
  // interstitial_count_0.
  const std::string name = fmt::format("interstitial_count_{}", countBefore);
  LogEvent(name);
  SendAttributionEvent(name);
}

void EventsManager::AdImpression(std::string_view platform, std::string_view source, std::string_view unitName, std::string_view format,
                                 double value) {
  // The parameters travel as text and the currency is fixed, so value must already be in US
  // dollars; 0.0125 is sent as "0.0125".
  Backend().LogEventWithParameters("ad_impression", {{"ad_platform", std::string(platform)},
                                                     {"ad_source", std::string(source)},
                                                     {"ad_unit_name", std::string(unitName)},
                                                     {"ad_format", std::string(format)},
                                                     {"currency", "USD"},
                                                     {"value", fmt::format("{}", value)}});
}

// The direction is carried by "Source" here and "Sink" in CoinsSpent, not by the sign of the
// amount.
void EventsManager::CoinsEarned(double amount) { Backend().SendResourceEvent("Source", "coins", amount); }

void EventsManager::CoinsSpent(double amount) { Backend().SendResourceEvent("Sink", "coins", amount); }

void EventsManager::SendAdEvent(std::string_view action, std::string_view type, std::string_view network, std::string_view placement) {
  Backend().SendAdEvent(action, type, network, placement);
}

void EventsManager::OnQuit() { Backend().FlushBeforeQuit(kQuitFlushSeconds); }

}  // namespace carpool
