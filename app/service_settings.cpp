/*
 * Turns the service settings file into endpoints and a receipt key, and prints the stored
 * analytics events. Bad settings input is logged and leaves the affected fields empty, and empty
 * is also what Overlay and ReceiptKey take as "not set", so each falls through to its next source.
 */
#include "app/service_settings.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/web_client.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"
#include "services/analytics/event_queue.h"

namespace carpool {
namespace {

// A settings file is small; anything past 64 KiB is not one (and reads as no text).
std::string ReadText(const std::filesystem::path& path) { return engine::ReadRegularFile(path, 64 * 1024).value_or(""); }

}  // namespace

ServiceSettings ReadServiceSettings(const std::filesystem::path& folder, engine::Log& log) {
  ServiceSettings settings;
  ServiceEndpoints& endpoints = settings.endpoints;
  const std::filesystem::path path = folder / kServiceSettingsFile;
  std::error_code ec;
  // An empty folder would leave a bare relative path, looked up in the working directory. With the
  // error code a failed lookup counts as no file instead of throwing.
  if (folder.empty() || !std::filesystem::is_regular_file(path, ec)) return settings;
  const auto json = engine::ParseJson(ReadText(path));
  if (!json || !json->is_object()) {
    log.Warning(std::string(kServiceSettingsFile) + " is not a JSON object; it is ignored");
    return settings;
  }
  // An absent key is passed over silently; a rejected value is warned about by key, and `out`
  // stays empty.
  auto take = [&](const char* key, std::string& out) {
    const auto it = json->find(key);
    if (it == json->end()) return;
    if (it->is_string() && engine::IsWebUrl(it->get<std::string>()))
      out = it->get<std::string>();
    else
      log.Warning(std::string(kServiceSettingsFile) + ": " + key + " is not an http or https address; it is ignored");
  };
  take("analytics_url", endpoints.analyticsUrl);
  take("remote_config_url", endpoints.remoteConfigUrl);
  take("account_url", endpoints.accountUrl);
  take("privacy_policy_url", endpoints.privacyPolicyUrl);
  // Plain texts: a member of another kind is left out.
  engine::ReadMember(*json, "account_test_device_id", endpoints.accountTestDeviceId);
  engine::ReadMember(*json, "store_receipt_key", settings.storeReceiptKey);
  return settings;
}

std::string ReceiptKey(engine::World& world, const ServiceSettings& settings) {
  if (!settings.storeReceiptKey.empty()) return settings.storeReceiptKey;
  std::string key;
  // A missing asset, unreadable JSON or an absent member all leave `key` empty and end in the one
  // error below; the caller then gets the empty string.
  if (const auto text = world.Service<engine::Storage>().Assets().ReadText("data/StoreSettings.json"))
    if (const auto json = engine::ParseJson(*text); json && json->is_object()) engine::ReadMember(*json, "receiptKey", key);
  if (key.empty()) world.GetLog().Error("The store has no receipt key (data/StoreSettings.json); no purchase can be verified");
  return key;
}

ServiceEndpoints Overlay(const ServiceEndpoints& given, const ServiceEndpoints& fallback) {
  auto pick = [](const std::string& a, const std::string& b) { return a.empty() ? b : a; };
  // Filled by position, so the order must match the members of ServiceEndpoints; all are strings,
  // and a swap would still compile. Each field is picked alone: with only accountUrl given, the
  // other four come from the fallback.
  return {pick(given.analyticsUrl, fallback.analyticsUrl), pick(given.remoteConfigUrl, fallback.remoteConfigUrl),
          pick(given.accountUrl, fallback.accountUrl), pick(given.privacyPolicyUrl, fallback.privacyPolicyUrl),
          pick(given.accountTestDeviceId, fallback.accountTestDeviceId)};
}

int PrintQueuedEvents(const std::filesystem::path& persistent) {
  std::string error;
  const auto events = EventQueue::ReadFile(persistent / kEventQueueFile, error);
  // Checked before printing, so a failed read puts no events on standard output.
  if (!error.empty()) {
    std::fprintf(stderr, "carpool: %s\n", error.c_str());
    return 3;
  }
  for (const AnalyticsEvent& event : events) std::printf("%s\n", engine::CompactJson(EventToJson(event)).c_str());
  return 0;
}

}  // namespace carpool
