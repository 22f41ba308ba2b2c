/*
 * Takes a vehicle from its spot on the board to a holding point, fills its seats and drives it
 * away. A tap sweeps the way ahead: a blocked vehicle lurches and returns, a free one claims a
 * holding point, drives round the edge of the lot to the road, follows the point's path and waits.
 * CustomUpdate carries that driving, steered by busState and _isMovingWithBoundary. The last
 * boarder, once seated, starts the exit path, at whose end the vehicle is destroyed and the win
 * test runs. A vehicle dropped on the VIP point skips the drive and starts at the waiting stage.
 */
#include "board/vehicles/bus_movement.h"

#include "board/board_math.h"
#include "board/configuration/gameplay_data.h"
#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/exit_area/holding_point.h"
#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "frame/managers/actions.h"
#include "frame/pooling/pooling_handler.h"
#include "services/notices/notices.h"
#include "services/sound/sound.h"

namespace carpool {

// A seat counts as used from the moment AddPassenger reparents the figure, while it is still
// walking. Six seats and four children leave two.
int BusMovement::RemainingSeats() const {
  const int seated = passengersParent ? static_cast<int>(passengersParent->ChildCount()) : 0;
  return TotalSeats() - seated;
}

// Waiting at a holding point is not busy, and neither is standing on the board untouched.
bool BusMovement::IsBusy() const {
  return _isMovingWithBoundary || busState == BusState::MoveToPickPoint || busState == BusState::MoveToExitPoint ||
         bumping_ || vipCarried_;
}

void BusMovement::OnSpawn(int colorId) {
  // ScalePop returns to this scale and SetInitParent to this parent, so both are recorded before
  // the vehicle is resized or carried.
  _initScale = GetNode().LocalScale();
  _initParent = GetNode().Parent();
  _levelMaker = LevelMaker::Instance(GetWorld());
  if (_levelMaker) {
    _exitArea = _levelMaker->exitArea;
    _gameplayData = _levelMaker->gameplayData;
  }
  identity = colorId;
  UpdateDefaultColorWithIdentity(colorId);
  busState = BusState::None;
  tapInput_ = true;
  // Six seats make a six-seater, ten a ten-seater, anything else a four-seater.
  TypeIdentity = TotalSeats() == 10 ? 2 : (TotalSeats() == 6 ? 1 : 0);
}

void BusMovement::Paint(const engine::Color& color) {
  for (auto* renderer : meshRenderer)
    if (renderer) renderer->SetColor(color);
}

void BusMovement::UpdateDefaultColorWithIdentity(int id) {
  identity = id;
  if (_gameplayData) Paint(_gameplayData->GetTargetColor(identity));
}

// Changes just the paint. The identity used to match passengers stays, and the next
// UpdateDefaultColorWithIdentity brings its color back.
void BusMovement::ChangeColor(std::optional<engine::Color> color) {
  if (color)
    Paint(*color);
  else if (_gameplayData)
    Paint(_gameplayData->GetRandomColor(GetWorld().Rand()));
}

void BusMovement::Activate(bool flag) {
  if (rayCollider) rayCollider->SetEnabled(flag);
}

void BusMovement::RoofOn(bool flag) {
  for (auto* roof : roofParts)
    if (roof) roof->SetActive(flag);
  for (auto* part : underRoofParts)
    if (part) part->SetActive(!flag);
}

void BusMovement::SetInitParent() { GetNode().SetParent(_initParent, true); }

void BusMovement::SetPositionRotation(const engine::Vec3& pos, const engine::Quat& rot) {
  GetNode().SetPosition(pos);
  GetNode().SetRotation(rot);
  // Repaints from the identity, which undoes a color set through ChangeColor.
  UpdateDefaultColorWithIdentity(identity);
}

// Shrinks for half the time and grows back for the other half, so a time of 0.2 gives two steps of
// 0.1 seconds. It ends at the spawn scale, whatever the scale was at the start.
void BusMovement::ScalePop(const engine::Vec3& minimumScale, float time) {
  auto& tweens = GetWorld().Tweens();
  auto& sequence = tweens.Sequence().SetOwner(this);
  sequence.Append(tweens.Scale(&GetNode(), minimumScale, time / 2).SetEase(engine::Ease::Linear));
  sequence.Append(tweens.Scale(&GetNode(), _initScale, time / 2).SetEase(engine::Ease::Linear));
}

// Levels from the editor use one size for all vehicle types. Needs _gameplayData, which OnSpawn
// takes from the level maker.
engine::Vec3 BusMovement::SizeOnRoad() const {
  if (_levelMaker && _levelMaker->isEditorLevel) return _gameplayData->customLevelVehiclesSize;
  return _gameplayData->GetVehicleTypeValues(TypeIdentity, GetWorld().GetLog()).sizeOnRoad;
}

engine::Vec3 BusMovement::SizeOnPickPoint() const {
  if (_levelMaker && _levelMaker->isEditorLevel) return _gameplayData->customLevelVehiclesSize;
  return _gameplayData->GetVehicleTypeValues(TypeIdentity, GetWorld().GetLog()).sizeOnPickPoint;
}

BoxSweep BusMovement::WayOutSweep() const {
  const auto& values = _gameplayData->GetVehicleTypeValues(TypeIdentity, GetWorld().GetLog());
  return {rayCollider->BoundsCenter(), values.boxSize, GetNode().Rotation(), GetNode().Forward(), _gameplayData->distance};
}

// True means the way out is clear. With doHit false this is a plain query; with true, a blocked
// vehicle also starts its bump.
bool BusMovement::IsActivated(bool doHit) {
  if (!_gameplayData || !rayCollider) return false;
  const auto hit = Cast(GetWorld().Service<engine::PhysicsWorld>(), WayOutSweep(), _gameplayData->layerMask);
  if (!hit) return true;
  if (doHit) MoveTowardsHitPoint(hit->point, hit->collider->GetNode().GetComponentInParent<BusMovement>());
  return false;
}

// A lurch toward what blocks the way, the collision effect, and back to where it stood.
void BusMovement::MoveTowardsHitPoint(const engine::Vec3& hitPoint, BusMovement* hitBus) {
  auto& tweens = GetWorld().Tweens();
  // A bump on top of a bump returns to the place the vehicle stood before the first one.
  const engine::Vec3 start = bumping_ ? restPosition_ : GetNode().Position();
  // bumpTween_ holds whichever leg is running, out or back, so one Kill is enough to stop a bump
  // at any stage.
  tweens.Kill(bumpTween_);
  bumping_ = true;
  restPosition_ = start;
  engine::Vec3 d = hitPoint - start;
  d = glm::length(d) > 0.00001f ? glm::normalize(d) : engine::Vec3(0);
  d.y = 0;
  const float zHitOffset = _gameplayData->GetVehicleTypeValues(TypeIdentity, GetWorld().GetLog()).zHitOffset;
  const engine::Vec3 t = hitPoint - d * zHitOffset;
  // Just the local z of the pulled-back point is kept, so the lurch stays on the vehicle's own
  // forward line even when the hit is off to one side. Unscaled at the origin, facing +z, with a
  // hit at (0.5, 0, 4) and a zHitOffset of 1, t is about (0.38, 0, 3.01) and the target is (0, 0,
  // 3.01).
  const float z = GetNode().InverseTransformPoint(t).z;
  const engine::Vec3 target = GetNode().TransformPoint(engine::Vec3(0, 0, z));
  // A handle, because the struck vehicle may be gone when the lurch ends 0.15 seconds later. It is
  // empty when the obstacle belongs to no vehicle, and then just the effect plays.
  engine::Handle<BusMovement> struck(hitBus);
  bumpTween_ = tweens.Move(&GetNode(), target, 0.15f)
                   .SetEase(engine::Ease::Linear)
                   .SetOwner(this)
                   .OnComplete([this, hitPoint, struck, start] {
                     if (auto* effect = GetWorld().Require<PoolingHandler>().PoolCollideEffect(hitPoint)) effect->Play();
                     if (BusMovement* other = struck.Get(); other && other->hitAnimation)
                       other->hitAnimation->Play("Sides Collide");
                     bumpTween_ = GetWorld()
                                      .Tweens()
                                      .Move(&GetNode(), start, 0.15f)
                                      .SetEase(engine::Ease::Linear)
                                      .SetOwner(this)
                                      .OnComplete([this] { bumping_ = false; })
                                      .Id();
                   })
                   .Id();
}

void BusMovement::Clicked() {
  if (IsClicked || vipBound_ || !tapInput_) return;
  // The way is tested before the parking space, so a blocked vehicle bumps even when the holding
  // points are full.
  if (IsActivated(true)) {
    if (_exitArea && _exitArea->IsParkSpaceAvailable()) {
      BusClickedActions();
    } else {
      GetWorld().Service<Notices>().Show("Space is full!", true);
    }
  } else {
    // Blocked: the bump has started.
    GetWorld().Service<Sound>().Play(SoundName::SelectFail);
  }
}

// Needs an exit area with a free space, which Clicked has checked. The holding point is assigned
// at the tap, long before the vehicle arrives.
void BusMovement::BusClickedActions() {
  // A bump still running would pull against the drive, so it is stopped and the vehicle put back
  // where it stood before the drive begins.
  if (bumping_) {
    GetWorld().Tweens().Kill(bumpTween_);
    GetNode().SetPosition(restPosition_);
    bumping_ = false;
  }
  IsClicked = true;
  _isMovingWithBoundary = true;
  Activate(false);
  HoldingPoint* point = _exitArea->GetEmptyDepartureSpace();
  _holdingPoint = point;
  point->AssignBusToHoldingPoint(this, true);
  GetWorld().Service<Sound>().Play(SoundName::DragonPop);
  GetWorld().Service<Actions>().ObjectIsClicked();
}

void BusMovement::CustomUpdate() {
  const float dt = GetWorld().Time().deltaTime;
  // Runs ahead of the boundary drive, so a path started by MoveOnRoad takes its first step on the
  // next update.
  if (busState == BusState::MoveToPickPoint || busState == BusState::MoveToExitPoint) MoveToTarget(dt);
  if (_isMovingWithBoundary) DriveWithBoundary(dt);
  if (showCastGizmos) DrawCast();
}

// Drives straight on and turns at the edges until the top is reached. With x from -5 to 5 and z
// from -8 to 8, a vehicle heading down turns to +x at z -8, to +z at x 5, and joins the road at z
// 8.
void BusMovement::DriveWithBoundary(float dt) {
  engine::Node& node = GetNode();
  node.SetPosition(node.Position() + node.Forward() * (_gameplayData->BusMoveSpeed() * dt));
  const engine::Vec3 p = node.Position();
  const engine::Vec3 topLeft = _levelMaker->TopLeft(), topRight = _levelMaker->TopRight(),
                     bottomLeft = _levelMaker->BottomLeft();
  if (p.z >= topRight.z) MoveOnRoad();
  // The sides are tested before the bottom edge. In the bottom right corner both hold, and the
  // vehicle has to turn up there instead of driving on to the right.
  if (p.x <= topLeft.x || p.x >= topRight.x) {
    _currentDirection = engine::Vec3(0, 0, 1);
    node.SetRotation(LookRotation(_currentDirection));
  } else if (p.z <= bottomLeft.z) {
    _currentDirection = engine::Vec3(1, 0, 0);
    node.SetRotation(LookRotation(_currentDirection));
  }
}

void BusMovement::MoveOnRoad() {
  _isMovingWithBoundary = false;
  GetNode().SetRotation(LookRotation(engine::Vec3(0, 0, 1)));
  if (HoldingPoint* point = _holdingPoint.Get()) StartPath(point->pickPoints, 0, BusState::MoveToPickPoint);
  RoofOn(false);
  GetNode().SetLocalScale(SizeOnRoad());
}

// rotationIndex is the first point toward which the vehicle turns: 0 turns it from the start, 1
// keeps its heading until the first point is reached. The path needs at least one point, since
// arrival is noticed just on reaching one.
void BusMovement::StartPath(const std::vector<engine::Node*>& path, int rotationIndex, BusState state) {
  _targetPoints = path;
  _currentMoveIndex = 0;
  _targetRotationIndex = rotationIndex;
  busState = state;
}

void BusMovement::MoveToTarget(float dt) {
  if (_currentMoveIndex >= static_cast<int>(_targetPoints.size())) return;
  engine::Node& node = GetNode();
  engine::Node* target = _targetPoints[_currentMoveIndex];
  const engine::Vec3 position = node.Position();
  // Keeps the vehicle's own height, so points placed higher or lower neither lift it nor stop it
  // from arriving.
  const engine::Vec3 p(target->Position().x, position.y, target->Position().z);
  if (_currentMoveIndex >= _targetRotationIndex) {
    // The first leg to a holding point faces the way it travels; the other legs take on the
    // rotation of the point ahead. At 60 frames a second 50 * dt is about 0.83, so a turn is
    // nearly done within a few frames.
    if (_currentMoveIndex == 0 && busState == BusState::MoveToPickPoint) {
      const engine::Vec3 direction = p - position;
      if (glm::length(direction) > 0.00001f) node.SetRotation(SlerpClamped(node.Rotation(), LookRotation(direction), 50 * dt));
    } else {
      node.SetRotation(engine::LerpRotation(node.Rotation(), target->Rotation(), 50 * dt));
    }
  }
  node.SetPosition(MoveTowards(position, p, _gameplayData->BusMoveSpeed() * dt));
  if (glm::distance(node.Position(), p) >= 0.01f) return;

  const int reached = _currentMoveIndex++;
  if (reached == 0 && busState == BusState::MoveToPickPoint) node.SetLocalScale(SizeOnPickPoint());
  if (_currentMoveIndex < static_cast<int>(_targetPoints.size())) return;
  if (busState == BusState::MoveToPickPoint) {
    // Set before the queue is asked, because the lost-level test counts a vehicle as parked just
    // in this state.
    busState = BusState::WaitingForPassengers;
    bool gotSimilarBus = false;
    if (auto* queue = _exitArea->GetPassengerController()) queue->CheckPeekPassenger(gotSimilarBus);
  } else if (busState == BusState::MoveToExitPoint) {
    DisableMe();
  }
}

// The win test comes last, when the vehicle is already off the level maker's list. Members are
// read after Destroy, so the component has to outlive that call.
void BusMovement::DisableMe() {
  busState = BusState::None;
  if (_levelMaker) _levelMaker->RemoveBussList(this);
  GetNode().Destroy();
  if (_exitArea)
    if (auto* queue = _exitArea->GetPassengerController()) queue->CheckLevelSuccess();
}

void BusMovement::AddPassenger(Passenger* passenger) {
  if (!passenger || !passengersParent) return;
  GetWorld().Service<Actions>().OnPassengerBoarding.Raise(this, passenger);
  if (!passenger->GetNode().ActiveSelf()) passenger->OnEnQueue();
  // The child count before reparenting is the index of the next free seat. With four seats and
  // three children the figure gets seat 3, and the count of 4 after reparenting makes the vehicle
  // full.
  const int seatIndex = static_cast<int>(passengersParent->ChildCount());
  if (seatIndex >= TotalSeats()) {
    GetWorld().GetLog().Error("A passenger was sent to a full vehicle: " + GetNode().Name());
    return;
  }
  engine::Node* seat = passengerSeats[seatIndex];
  passenger->GetNode().SetParent(passengersParent, true);
  const bool full = static_cast<int>(passengersParent->ChildCount()) == TotalSeats();
  HoldingPoint* point = _holdingPoint.Get();
  if (full) {
    // The state changes while the last figure is still walking, so the lost-level test no longer
    // sees a waiting vehicle here. The holding point is told at once, but the vehicle leaves just
    // when that figure is seated.
    busState = BusState::None;
    if (point) point->BusIsFull();
  }
  PassengerController* queue = _exitArea ? _exitArea->GetPassengerController() : nullptr;
  const engine::Vec3 leave = queue ? queue->PassengerLeavePoint() : passenger->GetNode().Position();
  const float pointX = point ? point->GetNode().Position().x : leave.x;
  const engine::Vec3 seatPosition = seat->Position();
  // Out of the line, sideways to the holding point's x, up to 0.35 above the seat, then down onto
  // it. From (1.7, 0, 4) with the point at x 6 and the seat at (6, 1, 9), the stops after the
  // first are (6, 0, 4), (6, 1.35, 9) and (6, 1, 9).
  std::vector<engine::Vec3> path{leave, {pointX, leave.y, leave.z}, seatPosition + engine::Vec3(0, 0.35f, 0), seatPosition};
  std::function<void()> onSeated;
  // Just the boarder that fills the vehicle carries this action. The handle covers a vehicle
  // destroyed during the walk.
  if (full) onSeated = [self = engine::Handle<BusMovement>(this)] {
    if (BusMovement* bus = self.Get()) bus->BusIsFull();
  };
  passenger->MoveToBus(std::move(path), std::move(onSeated), seat);
}

void BusMovement::BusIsFull() {
  GetWorld().Service<Sound>().Play(SoundName::CartLeave);
  GetWorld().Service<Actions>().OnVehicleLeftFull.Raise(identity);
  // Rotation index 1 moves the vehicle to the first exit point without turning; it turns on the
  // way to the second.
  if (HoldingPoint* point = _holdingPoint.Get()) StartPath(point->exitPoints, 1, BusState::MoveToExitPoint);
}

void BusMovement::BindForVipSpot() {
  if (bumping_) {
    GetWorld().Tweens().Kill(bumpTween_);
    GetNode().SetPosition(restPosition_);
    bumping_ = false;
  }
  // vipBound_ makes Clicked ignore further taps, while vipCarried_ keeps the vehicle busy until it
  // is dropped on the VIP point.
  vipBound_ = true;
  vipCarried_ = true;
}

void BusMovement::BusIsDroppedOnVipPoint() {
  vipCarried_ = false;
  SetInitParent();
  RoofOn(false);
  GetNode().SetLocalScale(SizeOnPickPoint());
  if (_exitArea && _exitArea->VipPoint()) {
    // Set before boarding starts, because AddPassenger reads the point's x for the walk and
    // BusIsFull takes the exit path from it.
    _holdingPoint = _exitArea->VipPoint();
    _exitArea->VipPoint()->AssignBusToHoldingPoint(this, false);
    if (auto* queue = _exitArea->GetPassengerController()) queue->AddPassengersInVipBus(this);
  }
  busState = BusState::WaitingForPassengers;
}

// Writes the name of whatever blocks the way out to the log, on each update while showCastGizmos
// is on. It uses the same sweep as IsActivated, so both see the same obstacle.
void BusMovement::DrawCast() {
  const auto hit = Cast(GetWorld().Service<engine::PhysicsWorld>(), WayOutSweep(), _gameplayData->layerMask);
  if (hit) GetWorld().GetLog().Info("Hit: " + hit->collider->GetNode().Name());
}

}  // namespace carpool
