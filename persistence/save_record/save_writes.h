#pragma once
// Whether the player's progress reaches the disk. Every write of the save record and of the
// dictionary store reports here; the first failure is said once (in the log, and to whoever
// listens, so the interface can tell the player), not at every later save.
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/world_part.h"

namespace engine {
class World;
}

namespace carpool {

class SaveWrites : public engine::WorldPart {
 public:
  explicit SaveWrites(engine::World& world) : world_(world) {}

  // A write of `file` succeeded, or failed for `error`.
  void Succeeded(std::string_view file);
  void Failed(std::string_view file, std::string_view error);

  // Some write failed in this run: what is on disk may be older than the game shows.
  bool AnyFailed() const { return failures_ > 0; }
  // The last write failed and none succeeded since.
  bool Failing() const { return failing_; }
  int FailureCount() const { return failures_; }
  // The first failure's line, as logged.
  const std::string& FirstProblem() const { return firstProblem_; }

  // Raised with the logged line when writes start failing (at the first failure, and again
  // if they fail after having recovered).
  engine::Event<const std::string&> StartedFailing;

 private:
  engine::World& world_;
  bool failing_ = false;
  int failures_ = 0;
  std::string firstProblem_;
};

}  // namespace carpool
