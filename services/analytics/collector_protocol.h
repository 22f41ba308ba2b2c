#pragma once
// What the game and an event collector say to each other.
//
// The game POSTs a batch, Content-Type application/json:
//   {"events":[{"id":17,"service":"progression","status":"start","name":"Level_3","time":1767000000}, ...]}
// The collector acknowledges with a 2xx answer whose body names the events it has kept:
//   {"accepted":[17,18]}
// Only the events named there (and in the batch) leave the queue; the others are sent again.
// Any other answer (another status, a body that is not that object, an id that is not a whole
// number) acknowledges nothing, and the batch is sent again after a pause. An event keeps its
// id across resends, so a collector that lost an answer can drop the repeat.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics/event_queue.h"

namespace carpool {

inline constexpr size_t kMostAcknowledgementBytes = 64 * 1024;

std::string BatchJson(const std::vector<AnalyticsEvent>& events);
// The ids of `sent` that the answer `body` acknowledges, each once, in the order of `sent`;
// empty when the body is not an acknowledgement.
std::optional<std::vector<int64_t>> ParseAcknowledgement(std::string_view body, const std::vector<int64_t>& sent);

}  // namespace carpool
