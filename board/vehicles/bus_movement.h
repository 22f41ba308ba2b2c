#pragma once
// One vehicle of the board. A tap sweeps its way out; a free vehicle claims a holding
// point, drives out of the lot along its boundaries, follows the road to the point,
// takes passengers of its colour and, once full, drives off and is removed.
#include <functional>
#include <optional>
#include <vector>

#include "board/board_math.h"
#include "frame/shared_types/board_types.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routines/tween.h"

namespace engine {
class Animator;
class BoxCollider;
class MeshRenderer;
class Node;
}  // namespace engine

namespace carpool {

class ExitArea;
class GameplayData;
class HoldingPoint;
class LevelMaker;
class Passenger;

class BusMovement : public engine::Component {
 public:
  // Set by the model.
  std::vector<engine::MeshRenderer*> meshRenderer;
  std::vector<engine::Node*> roofParts;
  // Shut in under the roof: shown only while the roof is off, as no camera sees them under it.
  std::vector<engine::Node*> underRoofParts;
  std::vector<engine::Node*> passengerSeats;
  engine::Node* passengersParent = nullptr;
  engine::BoxCollider* rayCollider = nullptr;
  engine::Animator* hitAnimation = nullptr;
  bool showCastGizmos = false;

  BusState busState = BusState::None;
  int identity = 0;
  bool IsClicked = false;
  int TypeIdentity = 0;

  int TotalSeats() const { return static_cast<int>(passengerSeats.size()); }
  int RemainingSeats() const;
  bool IsWaitingForPassengers() const { return busState == BusState::WaitingForPassengers; }
  engine::Node* PassengersParent() const { return passengersParent; }
  engine::BoxCollider* RayCollider() const { return rayCollider; }
  bool IsMovingWithBoundary() const { return _isMovingWithBoundary; }
  // Driving somewhere, or in the middle of a bump.
  bool IsBusy() const;

  void OnSpawn(int colorId);
  void CustomUpdate();
  void Clicked();
  // True when the way out is free; with doHit a blocked vehicle bumps toward the obstacle.
  bool IsActivated(bool doHit);
  // The sweep a tap checks: the vehicle's box from where it stands along its heading.
  // Needs the gameplay data and the ray collider.
  BoxSweep WayOutSweep() const;
  void AddPassenger(Passenger* passenger);
  // The last passenger has sat down: off along the exit path.
  void BusIsFull();
  void BusIsDroppedOnVipPoint();
  // Chosen for the VIP spot: from then on the vehicle is carried there or stands there, and
  // neither a tap nor a re-deal of the lot may move it.
  void BindForVipSpot();
  bool IsAtOrBoundForVipSpot() const { return vipBound_; }
  void SetInitParent();
  void SetPositionRotation(const engine::Vec3& pos, const engine::Quat& rot);
  void ScalePop(const engine::Vec3& minimumScale, float time);
  void ChangeColor(std::optional<engine::Color> color = std::nullopt);
  void UpdateDefaultColorWithIdentity(int id);
  void Activate(bool flag);
  // Whether taps reach the vehicle. Off, it ignores them but keeps its collider, so it
  // still stands in the way of other vehicles' sweeps.
  void SetTapInput(bool on) { tapInput_ = on; }
  bool TakesTaps() const { return tapInput_; }
  void SetState(BusState state) { busState = state; }
  void RoofOn(bool flag);

 private:
  void Paint(const engine::Color& color);
  void MoveTowardsHitPoint(const engine::Vec3& hitPoint, BusMovement* hitBus);
  void BusClickedActions();
  void DriveWithBoundary(float dt);
  void MoveOnRoad();
  void MoveToTarget(float dt);
  void DisableMe();
  void StartPath(const std::vector<engine::Node*>& path, int rotationIndex, BusState state);
  engine::Vec3 SizeOnRoad() const;
  engine::Vec3 SizeOnPickPoint() const;
  void DrawCast();

  bool _isMovingWithBoundary = false;
  GameplayData* _gameplayData = nullptr;
  LevelMaker* _levelMaker = nullptr;
  ExitArea* _exitArea = nullptr;
  engine::Vec3 _currentDirection{0, 0, 1};
  engine::Vec3 _initScale{1, 1, 1};
  std::vector<engine::Node*> _targetPoints;
  int _currentMoveIndex = 0;
  int _targetRotationIndex = 0;
  engine::Handle<HoldingPoint> _holdingPoint;
  engine::Node* _initParent = nullptr;
  engine::TweenId bumpTween_{};
  bool bumping_ = false;
  bool vipBound_ = false;
  bool vipCarried_ = false;  // between the choice and the set-down
  bool tapInput_ = true;
  engine::Vec3 restPosition_{0, 0, 0};
};

}  // namespace carpool
