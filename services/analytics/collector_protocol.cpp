/*
 * Builds the request body for a batch of events and works out from the collector's answer which
 * ids of that batch were accepted.
 */
#include "services/analytics/collector_protocol.h"

#include <algorithm>
#include <unordered_set>

namespace carpool {

std::string BatchJson(const std::vector<AnalyticsEvent>& events) {
  engine::Json list = engine::Json::array();
  for (const AnalyticsEvent& event : events) list.push_back(EventToJson(event));
  return engine::CompactJson(engine::Json{{"events", std::move(list)}});
}

std::optional<std::vector<int64_t>> ParseAcknowledgement(std::string_view body, const std::vector<int64_t>& sent) {
  // Checked before parsing, so an oversized body costs no parse.
  if (body.size() > kMostAcknowledgementBytes) return std::nullopt;
  const auto json = engine::ParseJson(body);
  if (!json || !json->is_object()) return std::nullopt;
  const auto accepted = json->find("accepted");
  if (accepted == json->end() || !accepted->is_array()) return std::nullopt;
  std::unordered_set<int64_t> named;
  for (const auto& id : *accepted) {
    // One malformed id rejects the whole answer, while an empty list is valid and acknowledges
    // nothing.
    if (!id.is_number_integer()) return std::nullopt;
    named.insert(id.get<int64_t>());
  }
  std::vector<int64_t> acknowledged;
  // Erasing makes each id count once: sent 17, 18, 19 with accepted 18, 99, 17, 18 gives 17, 18.
  for (int64_t id : sent)
    if (named.erase(id)) acknowledged.push_back(id);
  return acknowledged;
}

}  // namespace carpool
