#pragma once
// The passenger sort: after a few colour flashes the head of the queue becomes the
// passengers the parked vehicles wait for, then passengers for vehicles that can leave
// the lot right away. Board taps are ignored while it runs.
#include "engine/core/component.h"
#include "engine/routines/routine.h"
#include "frame/level_progression/level_board.h"

namespace engine {
class ParticleEffect;
}

namespace carpool {

class PassengersSort : public engine::Component, public QueueSorter {
 public:
  int sortAmount = 26;
  int blinkAmount = 5;
  float blinkInterval = 1;
  engine::ParticleEffect* boostParticle = nullptr;

  // Starts the sort; a second call while one runs is ignored.
  void DoSort() override;
  bool IsSorting() const { return sorting_; }

 private:
  engine::Routine SortRoutine();
  void Sort();
  bool sorting_ = false;
};

}  // namespace carpool
