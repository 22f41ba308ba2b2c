#pragma once
// The vehicle shuffle: every vehicle still waiting in the lot pops and flashes, then takes
// the place and heading of a vehicle of its own size, drawn at random. Colours and seats
// stay with the vehicles. Board taps are ignored while it runs.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {
class ParticleEffect;
}

namespace carpool {

class BusMovement;

class VehicleShuffle : public engine::Component {
 public:
  float scaleTime = 2;
  engine::Vec3 minimumScale{0.3f, 0.3f, 0.3f};
  int blinkAmount = 5;
  engine::ParticleEffect* boostParticle = nullptr;

  // Starts the shuffle; a second call while one runs is ignored.
  void DoSort();
  bool IsShuffling() const { return shuffling_; }
  // Gives the members of one size class a uniformly random one-to-one assignment of their
  // own places and headings (slot first, then member, each drawn from what is left).
  void ShufflePositionsAndRotations(const std::vector<BusMovement*>& group);

 private:
  engine::Routine ShuffleRoutine();
  bool shuffling_ = false;
};

// The vehicles a shuffle may move: those of the lot not yet tapped and not taken for the
// VIP spot, in list order.
std::vector<engine::Handle<BusMovement>> ShuffleCandidates(const std::vector<engine::Handle<BusMovement>>& vehicles);

}  // namespace carpool
