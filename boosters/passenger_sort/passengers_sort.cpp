#include "boosters/passenger_sort/passengers_sort.h"

#include <algorithm>

#include "board/configuration/gameplay_data.h"
#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/exit_area/holding_point.h"
#include "board/input/input_script.h"
#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/routines/scheduler.h"

namespace carpool {
namespace {

// Holds the board's taps for `owner`; another booster running at the same time keeps its own hold.
void HoldBoardInput(engine::World& world, const void* owner, bool hold) {
  if (InputScript* input = world.Instance<InputScript>()) input->HoldInput(owner, hold);
}

}  // namespace

void PassengersSort::DoSort() {
  if (sorting_) return;
  // Marked at once, so a press in the same frame cannot start a second one.
  sorting_ = true;
  GetWorld().Routines().Start(this, SortRoutine());
}

engine::Routine PassengersSort::SortRoutine() {
  engine::World& world = GetWorld();
  HoldBoardInput(world, this, true);
  if (boostParticle) boostParticle->Play();
  if (PassengerController* queue = PassengerController::OfBoard(world)) {
    const int length = std::min(sortAmount, static_cast<int>(queue->AllVisiblePassengers().size()));
    for (int blink = 0; blink < blinkAmount; ++blink) {
      // The queue may have changed during the wait; paint what is there now.
      PassengerController* now = PassengerController::OfBoard(world);
      if (!now) break;
      const auto& visible = now->AllVisiblePassengers();
      for (int i = 0; i < length && i < static_cast<int>(visible.size()); ++i) visible[i]->ChangeColor();
      co_await engine::WaitSeconds{blinkInterval};
    }
    Sort();
  }
  HoldBoardInput(world, this, false);
  if (boostParticle) boostParticle->Stop();
  sorting_ = false;
}

void PassengersSort::Sort() {
  engine::World& world = GetWorld();
  auto* maker = LevelMaker::Instance(world);
  PassengerController* queue = PassengerController::OfBoard(world);
  if (!maker || !queue) return;
  int insertIndex = 0;
  auto insertFor = [&](BusMovement& vehicle) {
    const int amount = std::max(0, std::min(vehicle.RemainingSeats(), sortAmount - insertIndex));
    queue->InsertSortPassengers(vehicle.identity, insertIndex, amount);
    insertIndex += amount;
  };
  // The parked vehicles first, in holding-point order.
  for (HoldingPoint* point : maker->exitArea->points) {
    if (insertIndex >= sortAmount) break;
    if (!point || !point->isOccupied || !point->currentBus) continue;
    insertFor(*point->currentBus);
  }
  // Then vehicles that can leave the lot now, layer by layer, in random order within a layer.
  if (sortAmount - insertIndex > 0) {
    for (LayeredVehicles& layered : maker->GetLayeredBuses(sortAmount - insertIndex)) {
      auto& layer = layered.layer;
      do {
        if (layer.empty()) break;
        const int pick = world.Rand().Range(0, static_cast<int>(layer.size()));
        BusMovement* vehicle = layer[pick];
        layer.erase(layer.begin() + pick);
        if (vehicle) insertFor(*vehicle);
      } while (insertIndex < sortAmount && !layer.empty());
    }
  }
  queue->PassengersAreSorted(insertIndex);
}

}  // namespace carpool
