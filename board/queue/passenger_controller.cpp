/*
 * Runs a board's waiting line as two lists: figures standing on places laid out from the pick
 * point, and hidden ones that follow when a place is free. Spawning puts the figures in the hidden
 * list, and a routine brings them forward one by one. A boarding step matches the head with a
 * vehicle, hands it over, shifts the line and draws in the next hidden figure; a head with no
 * vehicle leads to the lost-level test. Sorting and VIP boarding pull figures out of both lists by
 * identity. A reset ends the routines and empties the lists before another board is spawned.
 */
#include "board/queue/passenger_controller.h"

#include <algorithm>

#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/exit_area/holding_point.h"
#include "board/queue/passenger.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "frame/managers/actions.h"

namespace carpool {

PassengerController* PassengerController::OfBoard(engine::World& world) {
  auto* maker = LevelMaker::Instance(world);
  return maker && maker->exitArea ? maker->exitArea->GetPassengerController() : nullptr;
}

ExitArea* PassengerController::GetExitArea() const { return GetNode().GetComponent<ExitArea>(); }

void PassengerController::OnStarted() { SetPoints(); }

// The line runs along x for the first maxPassengersAtXAxis places, then bends and goes on along z.
// With 15 on x, 20 in all and a spacing of 0.75, place 14 lies at x + 10.5, place 15 is the corner
// at x + 11.25, and place 19 keeps that x at z + 3. Without a pick point the list stays empty.
void PassengerController::SetPoints() {
  _points.clear();
  if (!pickPoint) return;
  const engine::Vec3 p = pickPoint->Position();
  const float s = passengersSpacing;
  const int m = maxPassengersAtXAxis;
  for (int i = 0; i < maxVisiblePassengers; ++i) {
    if (i < m)
      _points.emplace_back(p.x + s * i, p.y, p.z);
    else
      _points.emplace_back(p.x + s * m, p.y, p.z + s * (i - m));
  }
}

// First stop of a boarding walk, just off the front place. A pick point at (2, 0, 5) with the
// default offset of -1 gives (1.7, 0, 4).
engine::Vec3 PassengerController::PassengerLeavePoint() const {
  const engine::Vec3 p = pickPoint ? pickPoint->Position() : engine::Vec3(0);
  return p + engine::Vec3(-0.3f, 0, zOffsetFromQueueEnd);
}

std::vector<Passenger*> PassengerController::AllPassengers() const {
  std::vector<Passenger*> all = _allVisiblePassengers;
  all.insert(all.end(), _allPassengers.begin(), _allPassengers.end());
  return all;
}

// Also true for a figure still in the hidden list, since just the visible one is searched.
bool PassengerController::IsRemovedFromQueue(const Passenger* passenger) const {
  return std::find(_allVisiblePassengers.begin(), _allVisiblePassengers.end(), passenger) == _allVisiblePassengers.end();
}

Passenger* PassengerController::GetPeekPassenger() const {
  return _allVisiblePassengers.empty() ? nullptr : _allVisiblePassengers.front();
}

bool PassengerController::IsFilling() const { return fillRoutine_ && GetWorld().Routines().IsRunning(fillRoutine_); }

bool PassengerController::AnyPassengerWalking() const {
  if (!_passengersParent) return false;
  // Passengers are their container's own children: the queue's, where they are spawned, and a
  // vehicle's once they board. Looking only at those spares a walk through every figure's
  // parts, asked every frame while play settles.
  auto anyWalking = [](const engine::Node& container) {
    if (!container.ActiveInHierarchy()) return false;
    for (const auto& child : container.Children()) {
      if (!child->ActiveSelf()) continue;
      const Passenger* p = child->GetComponent<Passenger>();
      if (p && !p->IsBeingDestroyed() && p->IsWalking()) return true;
    }
    return false;
  };
  if (anyWalking(*_passengersParent)) return true;
  if (auto* maker = LevelMaker::Instance(GetWorld()))
    for (auto& bus : maker->ListOfVehicles())
      if (BusMovement* b = bus.Get(); b && b->PassengersParent() && anyWalking(*b->PassengersParent())) return true;
  return false;
}

// Figures are appended to the hidden list, so those of an earlier board must be cleared with
// ResetOnExit first.
void PassengerController::SpawnPassengers(const std::vector<int>& identities) {
  if (_points.empty()) SetPoints();
  failRaised_ = false;
  completeRaised_ = false;
  _passengersParent = GetWorld().CreateNode("Passengers", spawnedParent);
  _totalPassengersInStart = static_cast<int>(identities.size());
  const engine::Vec3 at = spawnPoint ? spawnPoint->Position() : engine::Vec3(0);
  for (int identity : identities) {
    engine::Node* node = engine::Instantiate(GetWorld(), passengerModel, _passengersParent, at, engine::IdentityQuat());
    Passenger* passenger = node ? node->GetComponent<Passenger>() : nullptr;
    if (!passenger) continue;
    passenger->OnSpawn(identity);
    _allPassengers.push_back(passenger);
  }
  UpdateInfoText();
  StartFilling();
}

void PassengerController::StartFilling() {
  // A fill still under way is stopped, so that two of them never draw from the hidden list side by
  // side.
  if (IsFilling()) GetWorld().Routines().Stop(fillRoutine_);
  fillRoutine_ = GetWorld().Routines().Start(this, InitVisibleQueue());
}

engine::Routine PassengerController::InitVisibleQueue() {
  // Both sizes are read again after each wait, because boarding, a sort or a VIP vehicle can
  // change the lists in between.
  while (static_cast<int>(_allVisiblePassengers.size()) < maxVisiblePassengers && !_allPassengers.empty()) {
    AddPassengerInVisibleQueue();
    co_await engine::WaitSeconds{0.2f};
  }
}

void PassengerController::AddPassengerInVisibleQueue() {
  if (_allPassengers.empty() || static_cast<int>(_allVisiblePassengers.size()) >= maxVisiblePassengers) return;
  if (_points.empty()) SetPoints();
  Passenger* passenger = _allPassengers.front();
  _allPassengers.erase(_allPassengers.begin());
  _allVisiblePassengers.push_back(passenger);
  passenger->OnEnQueue();
  // The path holds the places from the newcomer's own to the end of the line, and StartMove walks
  // it backwards. The fourth figure in a line of 20 places gets places 3 to 19, so it enters at 19
  // and follows the bend up to 3. The min keeps the range valid, as an empty path, when there are
  // more figures than places.
  const size_t k = _allVisiblePassengers.size() - 1;
  std::vector<engine::Vec3> path(_points.begin() + static_cast<std::ptrdiff_t>(std::min(k, _points.size())), _points.end());
  passenger->StartMove(std::move(path));
}

void PassengerController::MoveAllPassengers() {
  for (size_t i = 0; i < _allVisiblePassengers.size(); ++i) {
    if (i >= _points.size()) {
      GetWorld().GetLog().Warning("Visible passenger " + std::to_string(i) + " are more than points");
      continue;
    }
    _allVisiblePassengers[i]->StartMove({_points[i]});
  }
}

void PassengerController::MoveAllPassengersInstant() {
  for (size_t i = 0; i < _allVisiblePassengers.size() && !_points.empty(); ++i) {
    // While a sort holds more figures than there are places, the surplus shares the last place.
    // Figures on the x stretch take the pick point's rotation, those past the bend the spawn
    // point's.
    const engine::Vec3 place = _points[std::min(i, _points.size() - 1)];
    const engine::Node* facing = static_cast<int>(i) < maxPassengersAtXAxis ? pickPoint : spawnPoint;
    _allVisiblePassengers[i]->MoveInstant(place, facing ? facing->Rotation() : engine::IdentityQuat());
  }
}

void PassengerController::CheckPeekPassenger(bool& gotSimilarBus) {
  // Cleared first, so that both early returns report that nobody boarded.
  gotSimilarBus = false;
  if (_allVisiblePassengers.empty()) return;
  Passenger* head = _allVisiblePassengers.front();
  ExitArea* exitArea = GetExitArea();
  BusMovement* bus = exitArea ? exitArea->GetPassengerBus(head->identity) : nullptr;
  if (!bus) {
    CheckForLevelFail();
    return;
  }
  // The head must be off the list before the shift, or the others would keep their places. The
  // newcomer joins after the shift, because MoveAllPassengers would send it straight to its place
  // instead of along the line.
  _allVisiblePassengers.erase(_allVisiblePassengers.begin());
  bus->AddPassenger(head);
  MoveAllPassengers();
  AddPassengerInVisibleQueue();
  UpdateInfoText();
  gotSimilarBus = true;
  failRaised_ = false;
}

// A dead end needs no free space and a waiting vehicle on each holding point. One still driving in
// may suit the head, and one that has just filled up is about to leave, so either puts off the
// verdict.
void PassengerController::CheckForLevelFail() {
  ExitArea* exitArea = GetExitArea();
  if (!exitArea || exitArea->NumOfAvailableSpaces > 0) return;
  for (HoldingPoint* point : exitArea->points) {
    BusMovement* bus = point->currentBus.Get();
    if (!bus || bus->busState != BusState::WaitingForPassengers) return;
  }
  // One announcement per dead end: the next one needs the board to move on first.
  if (failRaised_) return;
  failRaised_ = true;
  GetWorld().Service<Actions>().OnLevelFail.Raise();
  GetWorld().GetLog().Info("Level is Failed");
}

void PassengerController::CheckLevelSuccess() {
  auto* maker = LevelMaker::Instance(GetWorld());
  if (!_allVisiblePassengers.empty() || !maker || !maker->IsLevelComplete() || completeRaised_) return;
  // Keeps the event to one per board; SpawnPassengers clears the flag.
  completeRaised_ = true;
  GetWorld().Service<Actions>().OnLevelComplete.Raise();
}

void PassengerController::AddPassengersInVipBus(BusMovement* bus) {
  GetWorld().Routines().Start(this, AddPassengersInVipBusRoutine(engine::Handle<BusMovement>(bus)));
}

engine::Routine PassengerController::AddPassengersInVipBusRoutine(engine::Handle<BusMovement> bus) {
  if (!bus) co_return;
  // The whole group is claimed before the first wait, so ordinary boarding can't give one of them
  // to another vehicle meanwhile.
  std::vector<Passenger*> taken = GetRequiredPassengers(bus->TotalSeats(), bus->identity, 0);
  for (Passenger* passenger : taken) {
    // Read before boarding, because AddPassenger shows a hidden figure. Visible figures set off
    // together, while a pause of 0.05 seconds follows each hidden one. The handle is resolved
    // again on each turn, as the vehicle may be gone after a pause.
    const bool wasVisible = passenger->GetNode().ActiveSelf();
    if (BusMovement* b = bus.Get()) b->AddPassenger(passenger);
    if (!wasVisible) co_await engine::WaitSeconds{0.05f};
  }
  MoveAllPassengers();
  UpdateInfoText();
  StartFilling();
}

// Splits the list in one pass and keeps the order of both halves. For identities 1, 2, 1, 1 with
// passengerId 1, requiredAmount 2 and insertIndex 1, entries 2 and 3 are taken; entry 0 matches
// but lies ahead of insertIndex, so it stays.
std::vector<Passenger*> PassengerController::SearchAndRemoveFromList(std::vector<Passenger*>& list, int requiredAmount,
                                                                     int passengerId, int insertIndex) {
  std::vector<Passenger*> taken, stayed;
  for (size_t i = 0; i < list.size(); ++i) {
    Passenger* p = list[i];
    if (p->identity == passengerId && static_cast<int>(i) >= insertIndex && static_cast<int>(taken.size()) < requiredAmount)
      taken.push_back(p);
    else
      stayed.push_back(p);
  }
  list = std::move(stayed);
  return taken;
}

std::vector<Passenger*> PassengerController::GetRequiredPassengers(int requiredAmount, int passengerId, int insertIndex) {
  std::vector<Passenger*> taken = SearchAndRemoveFromList(_allVisiblePassengers, requiredAmount, passengerId, insertIndex);
  if (static_cast<int>(taken.size()) < requiredAmount) {
    // The hidden list just makes up the shortfall and is searched from its front. The result can
    // still be smaller than requiredAmount.
    auto more = SearchAndRemoveFromList(_allPassengers, requiredAmount - static_cast<int>(taken.size()), passengerId, 0);
    taken.insert(taken.end(), more.begin(), more.end());
  }
  return taken;
}

void PassengerController::InsertSortPassengers(int identity, int insertIndex, int passengersAmount) {
  std::vector<Passenger*> taken = GetRequiredPassengers(passengersAmount, identity, insertIndex);
  // Figures ahead of insertIndex are never taken, so the index still fits after the removal. The
  // clamp covers a negative index or one past the end of the line.
  insertIndex = std::clamp(insertIndex, 0, static_cast<int>(_allVisiblePassengers.size()));
  // Figures pulled from the hidden list can make the line longer than maxVisiblePassengers until
  // PassengersAreSorted cuts it back.
  _allVisiblePassengers.insert(_allVisiblePassengers.begin() + insertIndex, taken.begin(), taken.end());
  for (Passenger* p : taken) p->OnEnQueue();
  MoveAllPassengersInstant();
  UpdateInfoText();
}

void PassengerController::PassengersAreSorted(int insertIndex) {
  for (size_t i = std::max(insertIndex, 0); i < _allVisiblePassengers.size(); ++i) _allVisiblePassengers[i]->UpdateDefaultColor();
  if (static_cast<int>(_allVisiblePassengers.size()) > maxVisiblePassengers) {
    // The surplus returns to the front of the hidden list in the same order. If a sort brought
    // three hidden figures into a full line of 20, entries 20 to 22 are hidden again and are the
    // next to come in.
    std::vector<Passenger*> overflow(_allVisiblePassengers.begin() + maxVisiblePassengers, _allVisiblePassengers.end());
    _allVisiblePassengers.resize(maxVisiblePassengers);
    for (Passenger* p : overflow) p->GetNode().SetActive(false);
    _allPassengers.insert(_allPassengers.begin(), overflow.begin(), overflow.end());
  }
  std::erase_if(_allVisiblePassengers, [](Passenger* p) { return !p->GetNode().ActiveSelf(); });
  // Cleared before the check, so that a board still stuck after the sort is announced as lost
  // again.
  failRaised_ = false;
  CheckQueue();
}

void PassengerController::RemapPassengers(int previousColor, int newColor) {
  for (Passenger* p : AllPassengers())
    if (p->identity == previousColor) p->UpdateDefaultColorWithIdentity(newColor);
}

// Gathers each node below the passenger parents of the parked vehicles, depth first, so a figure's
// own parts are listed along with the figure.
std::vector<engine::Node*> PassengerController::AllVehiclePassengers() const {
  std::vector<engine::Node*> figures;
  ExitArea* exitArea = GetExitArea();
  if (!exitArea) return figures;
  for (HoldingPoint* point : exitArea->points) {
    if (!point->isOccupied) continue;
    BusMovement* bus = point->currentBus.Get();
    if (!bus || !bus->PassengersParent()) continue;
    std::function<void(engine::Node*)> collect = [&](engine::Node* n) {
      for (auto& child : n->Children()) {
        figures.push_back(child.get());
        collect(child.get());
      }
    };
    collect(bus->PassengersParent());
  }
  return figures;
}

void PassengerController::UpdateInfoText() {
  // The counter on the bar reads PassengersLeft when the share changes.
  GetWorld().Service<Actions>().CarPercentage.Raise(GetPercentageCount(PassengersLeft()));
}

// Share of the starting figures that have left the line: 40 at the start and 10 left give 0.75. An
// empty board counts as done, which also avoids dividing by zero.
float PassengerController::GetPercentageCount(int remainingPassenger) const {
  if (_totalPassengersInStart == 0) return 1.0f;
  return 1.0f - static_cast<float>(remainingPassenger) / static_cast<float>(_totalPassengersInStart);
}

void PassengerController::ResetOnExit() {
  if (IsFilling()) GetWorld().Routines().Stop(fillRoutine_);
  // Reaches the VIP boarding routines too, whose ids are not kept. Routines end before the figures
  // are destroyed, because they hold plain pointers to them.
  GetWorld().Routines().CancelOwner(this);
  if (_passengersParent) _passengersParent->Destroy();
  _passengersParent = nullptr;
  _allVisiblePassengers.clear();
  _allPassengers.clear();
  if (spawnedParent && spawnedParent->ChildCount() >= 2) {
    GetWorld().GetLog().Info("ExtraObjectsInPassengers " + std::to_string(spawnedParent->ChildCount()));
    // Goes backwards, so the indexes still to come stay valid even if destroying a child shortens
    // the list.
    for (size_t i = spawnedParent->ChildCount(); i-- > 0;) spawnedParent->Child(i)->Destroy();
  }
}

}  // namespace carpool
