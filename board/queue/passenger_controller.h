#pragma once
// The passenger queue: a visible front part and a hidden rest, one boarding at a
// time from the head, and the tests for a won and a lost level.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/routines/routine.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace carpool {

class BusMovement;
class ExitArea;
class Passenger;

class PassengerController : public engine::Component {
 public:
  // Scene-set.
  engine::Prefab passengerModel;
  engine::Node* spawnPoint = nullptr;
  engine::Node* pickPoint = nullptr;
  engine::Node* spawnedParent = nullptr;
  float zOffsetFromQueueEnd = -1;
  float passengersSpacing = 0.75f;
  int maxVisiblePassengers = 20;
  int maxPassengersAtXAxis = 15;
  engine::Vec3 passengerShrinkScale{0.8f, 0.8f, 0.8f};

  // The queue of the board the level maker builds in `world`, if there is one.
  static PassengerController* OfBoard(engine::World& world);

  void SpawnPassengers(const std::vector<int>& identities);
  engine::Vec3 PassengerLeavePoint() const;
  Passenger* GetPeekPassenger() const;
  // One boarding step for the head passenger; a head with no vehicle runs the fail test.
  void CheckPeekPassenger(bool& gotSimilarBus);
  void CheckQueue() {
    bool ignored = false;
    CheckPeekPassenger(ignored);
  }
  void CheckForLevelFail();
  void CheckLevelSuccess();
  void AddPassengersInVipBus(BusMovement* bus);
  engine::Routine AddPassengersInVipBusRoutine(engine::Handle<BusMovement> bus);
  void InsertSortPassengers(int identity, int insertIndex, int passengersAmount);
  void PassengersAreSorted(int insertIndex);
  std::vector<Passenger*> GetRequiredPassengers(int requiredAmount, int passengerId, int insertIndex);
  void RemapPassengers(int previousColor, int newColor);
  std::vector<engine::Node*> AllVehiclePassengers() const;
  void MoveAllPassengers();
  void MoveAllPassengersInstant();
  void AddPassengerInVisibleQueue();
  void UpdateInfoText();
  float GetPercentageCount(int remainingPassenger) const;
  void ResetOnExit();
  bool IsRemovedFromQueue(const Passenger* passenger) const;

  // The queue places, front first.
  const std::vector<engine::Vec3>& Points() const { return _points; }
  const std::vector<Passenger*>& AllVisiblePassengers() const { return _allVisiblePassengers; }
  std::vector<Passenger*> AllPassengers() const;
  int PassengersLeft() const { return static_cast<int>(_allVisiblePassengers.size() + _allPassengers.size()); }
  bool IsFilling() const;
  bool AnyPassengerWalking() const;
  // Lets the fail test pass again once the board has changed (a new point, a sort).
  void ClearFailState() { failRaised_ = false; }
  // The dead end was announced and the board has not moved on since (no continue yet).
  bool HasFailed() const { return failRaised_; }

 protected:
  void OnStarted() override;

 private:
  void SetPoints();
  engine::Routine InitVisibleQueue();
  void StartFilling();
  static std::vector<Passenger*> SearchAndRemoveFromList(std::vector<Passenger*>& list, int requiredAmount,
                                                         int passengerId, int insertIndex);
  ExitArea* GetExitArea() const;

  std::vector<Passenger*> _allPassengers;         // hidden, front first
  std::vector<Passenger*> _allVisiblePassengers;  // head first
  engine::Node* _passengersParent = nullptr;
  std::vector<engine::Vec3> _points;
  int _totalPassengersInStart = 0;
  engine::RoutineId fillRoutine_{};
  bool failRaised_ = false;
  bool completeRaised_ = false;
};

}  // namespace carpool
