/*
 * Fetches a JSON object over HTTP and keeps its members as a map of texts that GetString searches.
 * Each successful fetch replaces the whole map, so a key missing from the new answer is gone; a
 * failed one leaves the earlier values in place. Callbacks hold a weak reference to alive_, and
 * once this object is destroyed they return without touching it or calling done.
 */
#include "services/remote_config/http_remote_config.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/net/web_client.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/json.h"

namespace carpool {

std::optional<RemoteValues> ParseRemoteValues(std::string_view body) {
  // Checked before parsing, so an oversized body costs no parse; exactly 256 KiB still passes.
  if (body.size() > kMostRemoteConfigBytes) return std::nullopt;
  const auto json = engine::ParseJson(body);
  if (!json || !json->is_object()) return std::nullopt;
  RemoteValues values;
  for (const auto& [key, value] : json->items())
    values[key] = value.is_string() ? value.get<std::string>() : engine::CompactJson(value);
  return values;
}

HttpRemoteConfig::HttpRemoteConfig(engine::World& world, std::string url) : world_(world), url_(std::move(url)) {
  if (!engine::IsWebUrl(url_)) {
    world_.GetLog().Warning("remote configuration: the address is not an http or https address; nothing is fetched");
    // An empty url_ is what Fetch tests to answer false without a request.
    url_.clear();
  } else {
    world_.Service<engine::WebClient>();  // made first, so that it outlives this backend
  }
}

HttpRemoteConfig::~HttpRemoteConfig() { *alive_ = false; }

void HttpRemoteConfig::Fetch(std::function<void(bool fetched)> done) {
  std::weak_ptr<bool> alive = alive_;
  if (url_.empty()) {
    // Answered in a coming frame, as a fetch would be, never inside the caller.
    world_.Routines().NextFrame(alive_.get(), [alive, done = std::move(done)] {
      if (!alive.expired() && done) done(false);
    });
    return;
  }
  engine::WebRequest request;
  request.url = url_;
  request.headers = {"Accept: application/json"};
  request.maxAnswerBytes = kMostRemoteConfigBytes;
  world_.Service<engine::WebClient>().Send(std::move(request), [this, alive, done = std::move(done)](engine::WebResponse response) {
    if (alive.expired()) return;
    std::optional<RemoteValues> values;
    // A failed request and an unreadable body both leave values empty, so one test below covers
    // them.
    if (response.Ok()) values = ParseRemoteValues(response.body);
    if (values) {
      values_ = std::move(*values);
    } else {
      // Ordered from the earliest stage to the last: no transfer, a bad status, then a body that
      // could not be read.
      const std::string why = !response.transferred ? response.error
                              : !response.Ok()      ? fmt::format("status {}", response.status)
                                                    : std::string("an answer that is not a JSON object");
      world_.GetLog().Warning(fmt::format("remote configuration: fetching {} failed ({})", engine::LoggableUrl(url_), why));
    }
    if (done) done(values.has_value());
  });
}

std::optional<std::string> HttpRemoteConfig::GetString(std::string_view key) const {
  // The map's transparent comparison lets the view be looked up without building a string.
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace carpool
