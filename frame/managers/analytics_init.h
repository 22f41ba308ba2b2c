#pragma once
// Starts analytics: the backend's dependency check runs on a thread of its own and only sets
// the ready flag (AnalyticsReadiness); the main thread looks at it once a frame. Once ready it
// says so, sends the app events that came early, and announces readiness, which starts the
// remote configuration. It stays alive across scene loads.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"

namespace carpool {

class AnalyticsInit : public engine::Component {
 public:
  static constexpr size_t kMostEarlyEvents = 64;

  ~AnalyticsInit() override;

  // An app event without parameters. Before analytics is ready it waits here (so the very
  // first "play_Scene" is not lost) and goes out, in order, once it is.
  void LogEvent(const std::string& str);
  bool IsReady() const;
  // Waits, for at most `seconds` of real time, until the dependency check has ended; true
  // when it has. A run stepped faster than real time waits for it before its first frame, so
  // that the order of the first events does not depend on how busy the machine is.
  bool WaitForCheck(double seconds) const;
  // Whether the dependency check has ended badly.
  bool Failed() const { return failedStatus_.load() >= 0; }

  // Scene-set: switch the analytics log to its detailed level once ready.
  bool isDubg = false;

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  void OnCheckEnded();
  void JoinCheck();

  std::thread check_;
  std::atomic<int> failedStatus_{-1};  // the AnalyticsStatus of a failed check
  std::vector<std::string> early_;
  bool droppedEarly_ = false;
};

}  // namespace carpool
