/*
 * Turns write results into one report per run of failures: fail, fail, success, fail gives two
 * error lines, one recovery line and a count of 3.
 */
#include "persistence/save_record/save_writes.h"

#include "engine/core/world.h"

namespace carpool {

void SaveWrites::Succeeded(std::string_view file) {
  if (!failing_) return;
  failing_ = false;
  world_.GetLog().Info("The save file " + std::string(file) + " was written again; progress is on disk.");
}

void SaveWrites::Failed(std::string_view file, std::string_view error) {
  ++failures_;
  if (failing_) return;  // said already: one line per run of failures, not one per save
  // Set before the event goes out, so a listener that saves and fails again returns early above.
  failing_ = true;
  const std::string line = "Could not write the save file " + std::string(file) + ": " + std::string(error) +
                           ". The game goes on, but progress from now on is not kept after it closes.";
  if (firstProblem_.empty()) firstProblem_ = line;
  world_.GetLog().Error(line);
  StartedFailing.Raise(line);
}

}  // namespace carpool
