#pragma once
// Named timers: waits in real time that go on while the game is closed (infinite
// lives, the double-dragons period, the daily reward, the starter pack). Kept in
// the player's record as text: "name|yyyy-MM-dd HH:mm:ss;" per timer.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "frame/managers/singleton.h"

namespace carpool {

// A configured timer: its name and its length in hours.
class TimerValues {
 public:
  TimerValues() = default;
  TimerValues(std::string key, float durationInHours) : key(std::move(key)), durationInHours(durationInHours) {}
  const std::string& Key() const { return key; }
  float DurationInHours() const { return durationInHours; }

  std::string key;
  float durationInHours = 0;
};

class TimeManager : public Singleton<TimeManager> {
 public:
  using Singleton::Singleton;

  // Starts a timer of `durationInHours` from now; an existing one restarts from now.
  void AddTimer(std::string_view key, float durationInHours);
  // Starts a timer; an existing one is lengthened by the seconds, even when it has passed.
  void AddTimerInSeconds(std::string_view key, float durationInSeconds);
  // True when there is no such timer or it has ended.
  bool IsTimerIsFinished(std::string_view key) const;
  bool IsTimerExist(std::string_view key) const;
  // Time left (negative once passed); zero with a warning for an unknown name.
  engine::TimeSpan GetTimer(std::string_view key) const;
  static std::string GetFormattedTimer(engine::TimeSpan remaining);
  // Removes every ended timer and returns their names.
  std::vector<std::string> UpdateTimers();
  void RemoveTimer(std::string_view key);
  void SaveTimers();

  // The stored text form of a timer list, and back (damaged entries are skipped and logged).
  static std::string FormatTimers(const std::vector<std::pair<std::string, engine::DateTime>>& timers);
  static std::vector<std::pair<std::string, engine::DateTime>> ParseTimers(std::string_view text,
                                                                           engine::Log* log = nullptr);

  const std::vector<std::pair<std::string, engine::DateTime>>& Timers() const { return timers; }

 protected:
  void OnInit() override;
  void OnPaused(bool paused) override;
  void OnQuit() override;

 private:
  engine::DateTime Now() const;
  std::pair<std::string, engine::DateTime>* FindTimer(std::string_view key);
  const std::pair<std::string, engine::DateTime>* FindTimer(std::string_view key) const;
  static void Put(std::vector<std::pair<std::string, engine::DateTime>>& list, std::string_view key,
                  engine::DateTime end);

  std::vector<std::pair<std::string, engine::DateTime>> timers;  // in insertion order
};

}  // namespace carpool
