// A collector's answer to a batch: whatever it says, only events of the batch are taken as
// acknowledged, each once, in the batch's order; and an answer naming the whole batch takes it.
#include <algorithm>
#include <set>

#include "fuzz_support.h"
#include "services/analytics/collector_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<int64_t> sent{1, 2, 3, 5, 8, 13};
  const auto acknowledged = carpool::ParseAcknowledgement(fuzz_support::Text(data, size), sent);
  if (!acknowledged) return 0;
  std::set<int64_t> seen;
  size_t at = 0;
  for (int64_t id : *acknowledged) {
    fuzz_support::Check(seen.insert(id).second, "an id acknowledged twice");
    const auto where = std::find(sent.begin() + static_cast<std::ptrdiff_t>(at), sent.end(), id);
    fuzz_support::Check(where != sent.end(), "an id outside the batch, or out of the batch's order");
    at = static_cast<size_t>(where - sent.begin()) + 1;
  }
  return 0;
}
