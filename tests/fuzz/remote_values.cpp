// The remote configuration's answer: whatever reads as values must, written out as an object
// of strings, read back to the same values.
#include "engine/storage/json.h"
#include "fuzz_support.h"
#include "services/remote_config/http_remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto values = carpool::ParseRemoteValues(fuzz_support::Text(data, size));
  if (!values) return 0;
  engine::Json object = engine::Json::object();
  for (const auto& [key, value] : *values) object[key] = value;
  const auto again = carpool::ParseRemoteValues(engine::CompactJson(object));
  fuzz_support::Check(again.has_value() && *again == *values, "the values written out read back otherwise");
  return 0;
}
