/*
 * Deals the vehicles still standing in the lot new places at random, each within its own type.
 * DoSort starts a routine that holds board input, pops and flashes the candidates, then shuffles
 * each type and lets input go. Candidates are picked once, before the first wait, and kept as
 * handles, so every later step skips those that are gone.
 */
#include "boosters/vehicle_shuffle/vehicle_shuffle.h"

#include "board/construction/level_maker.h"
#include "board/input/input_script.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/routines/scheduler.h"

namespace carpool {

std::vector<engine::Handle<BusMovement>> ShuffleCandidates(const std::vector<engine::Handle<BusMovement>>& vehicles) {
  std::vector<engine::Handle<BusMovement>> out;
  for (const auto& handle : vehicles)
    if (BusMovement* bus = handle.Get(); bus && !bus->IsClicked && !bus->IsAtOrBoundForVipSpot()) out.push_back(handle);
  return out;
}

void VehicleShuffle::DoSort() {
  if (shuffling_) return;
  // Marked at once, so a press in the same frame cannot start a second one.
  shuffling_ = true;
  GetWorld().Routines().Start(this, ShuffleRoutine());
}

engine::Routine VehicleShuffle::ShuffleRoutine() {
  engine::World& world = GetWorld();
  if (InputScript* input = world.Instance<InputScript>()) input->HoldInput(this, true);
  if (boostParticle) boostParticle->Play();
  std::vector<engine::Handle<BusMovement>> vehicles;
  if (LevelMaker* maker = LevelMaker::Instance(world)) vehicles = ShuffleCandidates(maker->ListOfVehicles());
  for (auto& handle : vehicles)
    if (BusMovement* bus = handle.Get()) bus->ScalePop(minimumScale, scaleTime);
  for (int blink = 0; blink < blinkAmount; ++blink) {
    for (auto& handle : vehicles)
      if (BusMovement* bus = handle.Get()) bus->ChangeColor();
    // The flashes share scaleTime evenly: 0.5 seconds and 5 flashes would wait 0.1 each. With a
    // blinkAmount of 0 the loop, and so the division, is never reached.
    co_await engine::WaitSeconds{scaleTime / static_cast<float>(blinkAmount)};
  }
  co_await engine::WaitSeconds{0.02f};
  // The board may have been torn down meanwhile; what is left is re-dealt.
  for (int type = 0; type < 3; ++type) {
    // Trading only within a type means a place is refilled by a vehicle of the type that left it.
    std::vector<BusMovement*> group;
    for (auto& handle : vehicles)
      if (BusMovement* bus = handle.Get(); bus && bus->TypeIdentity == type) group.push_back(bus);
    ShufflePositionsAndRotations(group);
  }
  // Looked up again, as the board's input may have gone with the board.
  if (InputScript* input = world.Instance<InputScript>()) input->HoldInput(this, false);
  if (boostParticle) boostParticle->Stop();
  shuffling_ = false;
}

void VehicleShuffle::ShufflePositionsAndRotations(const std::vector<BusMovement*>& group) {
  std::vector<engine::Vec3> positions;
  std::vector<engine::Quat> rotations;
  // Every place is read before the first vehicle moves, as moving one overwrites its own.
  for (BusMovement* bus : group) {
    positions.push_back(bus->GetNode().Position());
    rotations.push_back(bus->GetNode().Rotation());
  }
  std::vector<BusMovement*> members = group;
  auto& random = GetWorld().Rand();
  // Each round removes one place and one vehicle, so the lists stay equally long and no place is
  // dealt twice. Of three vehicles, slot 2 with member 0 puts the first where the third stood. A
  // vehicle may draw its own place; a lone one must.
  while (!positions.empty()) {
    const int slot = random.Range(0, static_cast<int>(positions.size()));
    const int member = random.Range(0, static_cast<int>(members.size()));
    members[member]->SetPositionRotation(positions[slot], rotations[slot]);
    positions.erase(positions.begin() + slot);
    rotations.erase(rotations.begin() + slot);
    members.erase(members.begin() + member);
  }
}

}  // namespace carpool
