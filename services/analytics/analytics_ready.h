#pragma once
// Whether analytics is ready: set once per run, from the dependency check's thread, and
// announced on the main thread in the first frame that sees it. Whatever waits for analytics
// (the remote configuration) asks IsReady or subscribes to Ready.
#include <atomic>
#include <functional>

#include "engine/core/event.h"
#include "engine/core/world_part.h"

namespace carpool {

class AnalyticsReadiness : public engine::WorldPart {
 public:
  // Any thread: the dependency check found the backend available.
  void MarkReady() { ready_.store(true, std::memory_order_release); }
  // Any thread: the check has set the flag (the main thread may not have seen it yet).
  bool FlagSet() const { return ready_.load(std::memory_order_acquire); }

  // Main thread: ready and announced.
  bool IsReady() const { return announced_; }
  // Main thread, once: raises Ready. The analytics start-up calls it when it sees the flag.
  void Announce() {
    if (announced_) return;
    announced_ = true;
    Ready.Raise();
  }
  // Runs `fn` now when ready, else once when Ready is raised (known by `owner` to unsubscribe).
  void WhenReady(const void* owner, std::function<void()> fn) {
    if (announced_) {
      fn();
      return;
    }
    Ready.Subscribe(owner, "WhenReady", std::move(fn));
  }

  // Raised once, on the main thread, when analytics becomes ready.
  engine::Event<> Ready;

 private:
  std::atomic<bool> ready_{false};
  bool announced_ = false;
};

}  // namespace carpool
