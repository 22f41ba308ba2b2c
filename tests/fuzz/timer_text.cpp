// The timers' stored text ("name|yyyy-MM-dd HH:mm:ss;" per timer): whatever reads back must
// write out as a text that reads back to the same timers, and every time left must format.
#include "economy/timers/time_manager.h"
#include "fuzz_support.h"

using carpool::TimeManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto timers = TimeManager::ParseTimers(fuzz_support::Text(data, size));
  const std::string written = TimeManager::FormatTimers(timers);
  fuzz_support::Check(TimeManager::ParseTimers(written) == timers, "the timers written as '" + written + "' read back otherwise");
  const engine::DateTime now = engine::DateTime::FromCivil(2024, 6, 1, 12, 0, 0);
  for (const auto& [name, end] : timers) {
    fuzz_support::Check(end.ToString().size() == 19, "timer '" + name + "' ends at '" + end.ToString() + "'");
    (void)TimeManager::GetFormattedTimer(end - now);
  }
  return 0;
}
