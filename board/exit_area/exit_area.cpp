/*
 * Keeps the list of usable holding points and answers which one is free and which waiting vehicle
 * should take a passenger. Video points live in a list of their own and join the usable points
 * once unlocked; the next level load takes them out and locks them again. The points hold a link
 * back to this area, through which they ask for a recount or add themselves. Occupancy lives in
 * the points, and NumOfAvailableSpaces is a count taken from them on request.
 */
#include "board/exit_area/exit_area.h"

#include <algorithm>

#include "board/exit_area/holding_point.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "frame/managers/actions.h"

namespace carpool {

void ExitArea::OnCreated() {
  // The back link lets a point reach the area when it fills, empties or unlocks; without it a
  // point skips those steps.
  for (HoldingPoint* p : points) p->exitArea = this;
  for (HoldingPoint* p : videoPoints) p->exitArea = this;
  if (vipPoint) vipPoint->exitArea = this;
}

void ExitArea::OnEnabled() { GetWorld().Service<Actions>().OnLevelLoad.Subscribe(this, &ExitArea::OnLevelLoad); }

void ExitArea::OnDisabled() { GetWorld().Service<Actions>().OnLevelLoad.Unsubscribe(this, &ExitArea::OnLevelLoad); }

HoldingPoint* ExitArea::GetEmptyDepartureSpace() const {
  for (HoldingPoint* p : points)
    if (!p->isOccupied) return p;
  return nullptr;
}

bool ExitArea::IsParkSpaceAvailable() const { return GetEmptyDepartureSpace() != nullptr; }

void ExitArea::SetRemainingSpaces() {
  // Counted from scratch rather than adjusted, so repeated calls cannot make the number drift.
  NumOfAvailableSpaces = static_cast<int>(std::count_if(points.begin(), points.end(), [](HoldingPoint* p) { return !p->isOccupied; }));
}

BusMovement* ExitArea::GetPassengerBus(int id) const {
  BusMovement* best = nullptr;
  for (HoldingPoint* p : points) {
    BusMovement* bus = p->currentBus.Get();
    // A vehicle that holds the point but is not yet, or no longer, waiting for passengers is
    // passed over.
    if (!bus || bus->identity != id || bus->busState != BusState::WaitingForPassengers) continue;
    // Filling the fullest vehicle first frees its point soonest. With 4, 2 and 2 seats left, the
    // second vehicle is chosen.
    if (!best || bus->RemainingSeats() < best->RemainingSeats()) best = bus;
  }
  return best;
}

void ExitArea::AddSpaceAtRunTime(HoldingPoint* point) {
  if (!point) return;
  point->exitArea = this;
  points.push_back(point);
  // An extra space can make a stuck board playable again, so the queue's fail state is cleared.
  if (auto* queue = GetPassengerController()) queue->ClearFailState();
}

bool ExitArea::IsVideoSpaceAvailable() const {
  return std::any_of(videoPoints.begin(), videoPoints.end(), [](HoldingPoint* p) { return p->IsLocked(); });
}

void ExitArea::GetVideoSpace() {
  for (HoldingPoint* p : videoPoints)
    if (p->IsLocked()) {
      // This is the same unlock that a watched video leads to. Returning at once keeps it to one
      // point per call.
      p->RewardGranted();
      return;
    }
}

void ExitArea::ShowVipPoint() {
  if (vipPoint) vipPoint->GetNode().SetActive(true);
}

void ExitArea::RemoveVipPoint() {
  if (vipPoint) vipPoint->GetNode().SetActive(false);
}

// Every level starts with the video points locked again.
void ExitArea::OnLevelLoad() {
  for (HoldingPoint* p : videoPoints) {
    // A point unlocked in the last level is still among the usable ones and must leave before it
    // is locked, or vehicles could be sent to it. Erasing one that is absent does nothing.
    std::erase(points, p);
    p->Reset(true);
  }
  // The recount comes last, so it sees the shortened list.
  SetRemainingSpaces();
}

void ExitArea::ResetExitArea() {
  // False keeps the tap area of unlocked video points off. Points still locked are not in this
  // list and stay as they are.
  for (HoldingPoint* p : points) p->Reset(false);
  if (auto* queue = GetPassengerController()) queue->ResetOnExit();
}

void ExitArea::ArrangePoints(engine::Node* road, engine::Node* exitPoint, engine::Node* firstPickPoint, engine::Node* topLeft,
                             engine::Node* topRight) {
  const float roadZ = road->Position().z;
  // The start is copied before anything moves, so the row does not shift if firstPickPoint belongs
  // to one of the points.
  engine::Vec3 at(firstPickPoint->Position().x, firstPickPoint->Position().y, roadZ + pointsZOffsetFromRoad);
  for (engine::Node* n : {exitPoint, topLeft, topRight}) {
    const engine::Vec3 p = n->Position();
    n->SetPosition({p.x, p.y, roadZ});
  }
  std::vector<HoldingPoint*> all = points;
  // Video points continue the row after the usable ones. With the default spacing of 2.8, the
  // third point stands 5.6 along x from the first.
  all.insert(all.end(), videoPoints.begin(), videoPoints.end());
  for (HoldingPoint* point : all) {
    point->GetNode().SetPosition(at);
    if (engine::Node* roadPoint = point->RoadPoint()) {
      const engine::Vec3 r = roadPoint->Position();
      // Moved after its point, so a road point attached below it still ends up level with the
      // road.
      roadPoint->SetPosition({r.x, r.y, roadZ});
    }
    at += pickPointsSpacing;
  }
}

}  // namespace carpool

namespace carpool {
PassengerController* ExitArea::GetPassengerController() const { return GetNode().GetComponent<PassengerController>(); }
}  // namespace carpool
