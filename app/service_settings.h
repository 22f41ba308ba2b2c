#pragma once
// Where the outside services live: the addresses of the event collector and of the remote
// configuration, from the player's folder's "services.json" and the command line (which wins).
// Only http and https addresses are taken.
#include <filesystem>
#include <string>

namespace engine {
class Log;
class World;
}

namespace carpool {

struct ServiceEndpoints {
  std::string analyticsUrl;     // empty: events stay in the player's folder
  std::string remoteConfigUrl;  // empty: the difficulty tuning keeps its defaults
  std::string accountUrl;       // empty: no registration, no login, no connectivity check
  std::string privacyPolicyUrl;  // empty: the game's own page
  // A test device's id for the login in place of this install's own; empty: the install's.
  std::string accountTestDeviceId;
};

inline constexpr const char* kServiceSettingsFile = "services.json";

// What the player's folder's "services.json" sets, read once at start-up for all its users.
struct ServiceSettings {
  ServiceEndpoints endpoints;
  std::string storeReceiptKey;  // empty: the shipped one
};

// {"analytics_url": "https://...", "remote_config_url": "https://...", "account_url": "https://...",
// "privacy_policy_url": "https://...", "account_test_device_id": "...", "store_receipt_key": "..."}
// in `folder`, when there; an address member that is not an http or https address is left out
// with a log line (that does not repeat it: addresses may carry keys).
ServiceSettings ReadServiceSettings(const std::filesystem::path& folder, engine::Log& log);
// `given`'s addresses where set, else `fallback`'s.
ServiceEndpoints Overlay(const ServiceEndpoints& given, const ServiceEndpoints& fallback);

// The key the local store signs its receipts with and the shop checks them with: the
// settings' "store_receipt_key" when set, else the shipped setting "receiptKey" of
// "data/StoreSettings.json". Never logged.
std::string ReceiptKey(engine::World& world, const ServiceSettings& settings);

// `carpool --events`: the queued analytics events of the player's folder, one JSON object a
// line, oldest first. Returns the exit code.
int PrintQueuedEvents(const std::filesystem::path& persistent);

}  // namespace carpool
