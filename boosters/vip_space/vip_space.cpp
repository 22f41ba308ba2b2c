/*
 * Runs the VIP booster with two components that hold each other's pointer: VipSpace decides what
 * state the booster is in, VipHelicopter moves the model. A load event or a finished delivery
 * starts the cool-down, Update then calls the helicopter in, and a tap on it opens the offer or
 * spends stock. UseVipSpace makes VipSpace wait for a vehicle, and the choice locks board input
 * and starts the flight. That flight is stepped in Update along path points, while arrivals and
 * departures are tweens, so KillMotion runs before either kind of motion begins. SetDown unlocks
 * the board and DeliveryDone restarts the cool-down.
 */
#include "boosters/vip_space/vip_space.h"

#include <limits>

#include "board/board_math.h"
#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/exit_area/holding_point.h"
#include "board/input/input_script.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/routines/scheduler.h"
#include "engine/routines/tween.h"
#include "engine/render/renderer.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "persistence/save_record/save_data.h"

namespace carpool {
namespace {

// World units from a path point at which FlightStep counts it as reached.
constexpr float kArrivalEpsilon = 0.01f;
constexpr float kSignDelay = 1.3f;  // real seconds after the arrival before the badge or play sign shows

// The game manager's input script wins; the world's own instance serves a board that runs without
// that manager. It may return null, so callers test the result.
InputScript* BoardInput(engine::World& world) {
  if (auto* game = GameManager::Instance(world); game && game->GetInputScript()) return game->GetInputScript();
  return world.Instance<InputScript>();
}

int VipStock(engine::World& world) { return SaveData::Instance(world).BoostersAmount[static_cast<int>(BoosterType::VipSpace)]; }

}  // namespace

// ---- the helicopter ----

void VipHelicopter::OnCreated() { RegisterUpdate(engine::UpdateOrder::VehicleMovement); }

// VipSpace::OnEnabled calls this after setting vipSpace. The entry point is fixed here, so
// stopPosition has to be set and in place beforehand: a stop at (0, 5, 0) with the default offset
// gives (16, 11, 4).
void VipHelicopter::Init() {
  ShowBody(false);
  SetColliders(false);
  spawnPosition_ = (stopPosition ? stopPosition->Position() : GetNode().Position()) + spawnOffsetFromStopPoint;
  GetNode().SetPosition(spawnPosition_);
  dropped_ = true;
}

// The animator's flag is the one record of hovering; without an animator the stock sign and the
// bobbing stay off.
bool VipHelicopter::IsHovering() const { return animator && animator->GetBool("Howering"); }

// Hiding also clears the badge and the play sign, but showing does not bring them back:
// ShowStockSign does that after the arrival.
void VipHelicopter::ShowBody(bool flag) {
  shown_ = flag;
  for (auto* r : meshRenderers)
    if (r) r->SetEnabled(flag);
  for (engine::Node* rotor : mainRotors) rotor->SetActive(flag);
  for (engine::Node* rotor : tailRotors) rotor->SetActive(flag);
  if (!flag) {
    for (auto* r : amountRenderers)
      if (r) r->SetEnabled(false);
    if (_videoIcon) _videoIcon->SetActive(false);
  }
  SetColliders(flag);
}

void VipHelicopter::SetColliders(bool flag) {
  for (auto* c : colliders)
    if (c) c->SetEnabled(flag);
}

// The delay can end after the helicopter has left its hover, hence the test. Stock is read at this
// moment, so one of the two signs shows: the badge for 1 or more, the play sign for 0.
void VipHelicopter::ShowStockSign() {
  if (!shown_ || !IsHovering()) return;
  const bool stock = VipStock(GetWorld()) > 0;
  if (_videoIcon) _videoIcon->SetActive(!stock);
  for (auto* r : amountRenderers)
    if (r) r->SetEnabled(stock);
}

// Tweens and the delayed sign are both registered under this owner. Left running, an old tween
// would pull the node against the new motion, or its completion would hide a helicopter that has
// just been called back.
void VipHelicopter::KillMotion() {
  GetWorld().Tweens().KillOwner(this);
  GetWorld().Routines().CancelOwner(this);
}

// Restarts from the entry point even if the helicopter was on its way out. The colliders come on
// with the body, so it can be tapped while still flying in.
void VipHelicopter::ShowMe() {
  KillMotion();
  dropped_ = true;
  GetNode().SetPosition(spawnPosition_);
  ShowBody(true);
  if (stopPosition) GetNode().SetRotation(stopPosition->Rotation());
  const engine::Vec3 stop = stopPosition ? stopPosition->Position() : spawnPosition_;
  GetWorld()
      .Tweens()
      .Move(&GetNode(), stop, appearDuration)
      .SetEase(engine::Ease::Linear)
      .SetOwner(this)
      .OnComplete([this] {
        if (animator) animator->SetBool("Howering", true);
        GetWorld().Routines().Delay(this, kSignDelay, [this] { ShowStockSign(); }, engine::TimeBase::Real);
      });
}

// The colliders go off at once, but shown_ stays true until the flight out completes. A helicopter
// already hidden gets no flight.
void VipHelicopter::HideMe() {
  KillMotion();
  if (animator) animator->SetBool("Howering", false);
  SetColliders(false);
  for (auto* r : amountRenderers)
    if (r) r->SetEnabled(false);
  if (_videoIcon) _videoIcon->SetActive(false);
  if (!shown_) return;
  GetNode().SetRotation(engine::EulerDegrees(0, 90, 30));
  GetWorld()
      .Tweens()
      .Move(&GetNode(), spawnPosition_, appearDuration)
      .SetEase(engine::Ease::Linear)
      .SetOwner(this)
      .OnComplete([this] { ShowBody(false); });
}

// Safe to call in any phase of a lift: the vehicle is detached first, while _bus still names it,
// and dropped_ then stops FlightStep.
void VipHelicopter::HideNow() {
  KillMotion();
  if (animator) animator->SetBool("Howering", false);
  // A vehicle still hanging under it goes back to the lot's parent, so it is torn down with the board.
  if (carriedByUs_)
    if (BusMovement* bus = _bus.Get()) bus->SetInitParent();
  carriedByUs_ = false;
  _bus = nullptr;
  dropped_ = true;
  targetPoints_.clear();
  ShowBody(false);
  GetNode().SetPosition(spawnPosition_);
}

void VipHelicopter::RewardGranted() {
  SetColliders(false);
  for (auto* r : amountRenderers)
    if (r) r->SetEnabled(false);
  if (_videoIcon) _videoIcon->SetActive(false);
}

// Sets up the first leg; Update flies it from the next step because dropped_ is now false. The
// present height becomes the cruise height, also when the choice cuts the arrival short. From
// height 5, a vehicle at (3, 0, 8) gives the points (3, 5, 8) and (3, 1.5, 8).
void VipHelicopter::MoveHelicopter(BusMovement* bus) {
  if (!bus) return;
  KillMotion();
  if (!shown_) ShowBody(true);
  SetColliders(false);
  if (animator) animator->SetBool("Howering", false);
  _bus = bus;
  dropped_ = false;
  carriedByUs_ = false;
  cruiseHeight_ = GetNode().Position().y;
  moveIndex_ = 0;
  const engine::Vec3 v = bus->GetNode().Position();
  targetPoints_ = {{v.x, cruiseHeight_, v.z}, {v.x, v.y + kHoverHeightAbove, v.z}};
}

void VipHelicopter::OnMousePress() {
  if (vipSpace) vipSpace->OpenView();
}

void VipHelicopter::Update(float dt) {
  if (shown_) {
    // The main rotor turns fast; the tail rotor faster still.
    rotorAngle_ = std::fmod(rotorAngle_ + dt * 1500.0f, 360.0f);
    for (engine::Node* rotor : mainRotors) rotor->SetLocalRotation(engine::EulerDegrees(0, rotorAngle_, 0));
    for (engine::Node* rotor : tailRotors) rotor->SetLocalRotation(engine::EulerDegrees(rotorAngle_ * 1.6f, 0, 0));
    if (body) {
      // The phase wraps at a full turn, about 2.6 seconds per bob. Outside hovering it is held at
      // 0, which puts the body back at its rest height.
      hoverPhase_ = IsHovering() ? std::fmod(hoverPhase_ + dt * 2.4f, 6.2831853f) : 0.0f;
      body->SetLocalPosition({0, 0.18f * std::sin(hoverPhase_), 0});
    }
  }
  if (!dropped_ && _bus.Get()) FlightStep(dt);
}

// One step toward the current path point: turn, move, and on arrival go on to the next point.
void VipHelicopter::FlightStep(float dt) {
  // Covers an empty path as well as a finished one.
  if (moveIndex_ >= static_cast<int>(targetPoints_.size())) return;
  engine::Node& node = GetNode();
  BusMovement* bus = _bus.Get();
  const engine::Vec3 p = targetPoints_[moveIndex_];
  const engine::Vec3 here = node.Position();
  const bool last = moveIndex_ == static_cast<int>(targetPoints_.size()) - 1;
  const float factor = dt * moveSpeed;
  auto turnToward = [&] {
    const engine::Vec3 d = p - here;
    // A direction of almost no length has no heading to look along, so the rotation is kept.
    if (glm::length(d) > 0.00001f) node.SetRotation(SlerpClamped(node.Rotation(), LookRotation(d), factor));
  };
  // On the way to the vehicle the nose follows the path, then on the descent it lines up with the
  // vehicle's own heading. With the vehicle aboard, the straight climb at index 0 leaves the
  // rotation alone.
  if (!carriedByUs_) {
    if (!last)
      turnToward();
    else
      node.SetRotation(engine::LerpRotation(node.Rotation(), bus->GetNode().Rotation(), factor));
  } else if (moveIndex_ == 1) {
    turnToward();
  } else if (last) {
    auto* exitArea = LevelMaker::Instance(GetWorld()) ? LevelMaker::Instance(GetWorld())->exitArea : nullptr;
    if (exitArea && exitArea->VipPoint())
      node.SetRotation(engine::LerpRotation(node.Rotation(), exitArea->VipPoint()->GetNode().Rotation(), factor));
  }
  node.SetPosition(MoveTowards(here, p, moveSpeed * dt));
  if (glm::distance(node.Position(), p) >= kArrivalEpsilon) return;
  // The end of the path decides by carriedByUs_: index 1 becoming 2 ends the two-point approach in
  // PickUp, index 2 becoming 3 ends the three-point carry in SetDown.
  if (++moveIndex_ < static_cast<int>(targetPoints_.size())) return;
  if (!carriedByUs_)
    PickUp();
  else
    SetDown();
}

// Replaces the approach path with the carry: straight up, across at cruise height, down over the
// VIP point. Without a VIP point the vehicle's own place is the goal, so it comes down where it
// was lifted.
void VipHelicopter::PickUp() {
  BusMovement* bus = _bus.Get();
  auto* maker = LevelMaker::Instance(GetWorld());
  HoldingPoint* vip = maker && maker->exitArea ? maker->exitArea->VipPoint() : nullptr;
  const engine::Vec3 v = bus->GetNode().Position();
  const engine::Vec3 to = vip ? vip->GetNode().Position() : v;
  moveIndex_ = 0;
  targetPoints_ = {{v.x, cruiseHeight_, v.z}, {to.x, cruiseHeight_, to.z}, {to.x, to.y + kHoverHeightAbove, to.z}};
  // Out of the lot: the others' sweeps no longer meet it.
  bus->Activate(false);
  bus->GetNode().SetParent(&GetNode(), true);
  carriedByUs_ = true;
}

// The flight state is cleared first, so Update no longer steps the path while the departing tweens
// move the node. Board input, locked by BusIsSelected, opens here, before the helicopter has flown
// off.
void VipHelicopter::SetDown() {
  GetWorld().GetLog().Info("DropTheBus");
  BusMovement* bus = _bus.Get();
  carriedByUs_ = false;
  dropped_ = true;
  _bus = nullptr;
  if (InputScript* input = BoardInput(GetWorld())) input->SetEnabled(true);
  auto* maker = LevelMaker::Instance(GetWorld());
  HoldingPoint* vip = maker && maker->exitArea ? maker->exitArea->VipPoint() : nullptr;
  if (bus) {
    bus->BusIsDroppedOnVipPoint();
    // Squarely on its place, whatever the flight's last turn left.
    if (vip) bus->GetNode().SetPosition(vip->GetNode().Position());
    if (vip) bus->GetNode().SetRotation(vip->GetNode().Rotation());
  }
  auto& tweens = GetWorld().Tweens();
  const engine::Vec3 here = GetNode().Position();
  const engine::Vec3 up{here.x, cruiseHeight_, here.z};
  auto& away = tweens.Sequence().SetOwner(this);
  away.Append(tweens.Move(&GetNode(), up, 0.25f).SetEase(engine::Ease::OutQuad));
  away.Append(tweens.Move(&GetNode(), up + engine::Vec3(-20, 0, 0), 0.5f).SetEase(engine::Ease::Linear));
  away.OnComplete([this] {
    ShowBody(false);
    GetNode().SetPosition(spawnPosition_);
    if (vipSpace) vipSpace->DeliveryDone();
  });
}

// ---- the booster's state ----

void VipSpace::OnCreated() { RegisterUpdate(engine::UpdateOrder::BoardInput); }

void VipSpace::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.Subscribe(this, &VipSpace::OnLevelLoad);
  actions.OnLevelComplete.Subscribe(this, &VipSpace::OnLevelEnd);
  actions.OnExitLevel.Subscribe(this, &VipSpace::OnLevelEnd);
  actions.OnLevelFail.Subscribe(this, &VipSpace::OnLevelFail);
  actions.UseVipSpace.Subscribe(this, &VipSpace::RewardGranted);
  // The offer closed without buying: the helicopter leaves for its cool-down.
  actions.VipOfferClosed.Subscribe(this, "vip", [this] {
    if (!isVipBoosterActive_) HideHelicopter();
  });
  if (heli) {
    heli->vipSpace = this;
    heli->Init();
  }
  _lastShownTime = static_cast<float>(GetWorld().Time().time);
  // The hook captures this component, so OnDisabled has to clear it.
  if (InputScript* input = BoardInput(GetWorld()))
    input->takeVehicleTap = [this](BusMovement& bus) { return TakeVehicleTap(bus); };
}

void VipSpace::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.UnsubscribeAll(this);
  actions.OnLevelComplete.UnsubscribeAll(this);
  actions.OnExitLevel.UnsubscribeAll(this);
  actions.OnLevelFail.UnsubscribeAll(this);
  actions.UseVipSpace.UnsubscribeAll(this);
  actions.VipOfferClosed.UnsubscribeAll(this);
  if (InputScript* input = BoardInput(GetWorld())) input->takeVehicleTap = nullptr;
}

bool VipSpace::IsLevelRunning() const {
  if (!levelOn_ || levelFailed_) return false;
  // With the whole game around the board, the level manager knows whether a level is played.
  if (auto* levels = LevelManager::Instance(GetWorld()); levels && !levels->isInGamePlay) return false;
  return true;
}

// The clock restarts on each call, even when the state stays the same, so a repeated GoToCoolDown
// lengthens the wait.
void VipSpace::SetState(HeliState state) {
  heliState = state;
  _lastShownTime = static_cast<float>(GetWorld().Time().time);
}

void VipSpace::OpenView() {
  // A tap that reaches a helicopter outside a played level must not spend anything.
  if (!IsLevelRunning() || heliState != HeliState::Stay) return;
  if (onHelicopterTapped)
    onHelicopterTapped();
  else
    GetWorld().Service<Actions>().OnBoosterCalled.Raise(BoosterType::VipSpace);
  // The booster may have run already (a use from stock); its state stands then.
  if (heliState == HeliState::Stay) SetState(HeliState::None);
}

void VipSpace::GoToCoolDown() { SetState(HeliState::CoolDown); }

void VipSpace::ShowHelicopter() {
  if (heli) heli->ShowMe();
  SetState(HeliState::Stay);
}

// A helicopter with a lift under way is left to finish it; just the state changes.
void VipSpace::HideHelicopter() {
  if (heli && !heli->IsCarrying()) heli->HideMe();
  GoToCoolDown();
}

// ShowMe turns the colliders on, so the helicopter's own RewardGranted has to come after it to
// turn them off again.
void VipSpace::RewardGranted() {
  if (!IsLevelRunning() || isVipBoosterActive_ || (heli && heli->IsCarrying())) return;
  if (heli && !heli->IsShown()) heli->ShowMe();
  if (showHint) showHint(true, selectInfoText);
  isVipBoosterActive_ = true;
  if (heli) heli->RewardGranted();
  SetState(HeliState::Active);
}

void VipSpace::StopWaitingForChoice() {
  if (isVipBoosterActive_ && showHint) showHint(false, "");
  isVipBoosterActive_ = false;
}

// Waiting ends first, so another tap cannot choose a second vehicle. Input then stays off until
// SetDown, or until the next OnLevelLoad if the lift is cut short.
void VipSpace::BusIsSelected(BusMovement& bus) {
  StopWaitingForChoice();
  if (InputScript* input = BoardInput(GetWorld())) input->SetEnabled(false);
  if (auto* maker = LevelMaker::Instance(GetWorld()); maker && maker->exitArea) maker->exitArea->ShowVipPoint();
  bus.BindForVipSpot();
  if (heli) heli->MoveHelicopter(&bus);
}

std::string VipSpace::ChooseVehicle(BusMovement* bus) {
  if (!isVipBoosterActive_) return "no helicopter waits for a choice";
  if (!bus || bus->IsClicked || bus->IsAtOrBoundForVipSpot() || !bus->GetNode().ActiveInHierarchy())
    return "not a vehicle on the lot";
  BusIsSelected(*bus);
  return "lifted to the VIP spot";
}

// True reports the tap as taken, even for a vehicle that was refused; false leaves it to the
// ordinary board handling.
bool VipSpace::TakeVehicleTap(BusMovement& bus) {
  if (!isVipBoosterActive_) return false;
  ChooseVehicle(&bus);  // a vehicle that cannot go is no choice; the booster keeps waiting
  return true;
}

void VipSpace::DeliveryDone() { GoToCoolDown(); }

// Input is switched on here because a lift broken off by the level's end leaves it off. At major
// level 1 the state stays None, and Update calls the helicopter in from CoolDown alone.
void VipSpace::OnLevelLoad() {
  StopWaitingForChoice();
  if (heli) heli->HideNow();
  if (InputScript* input = BoardInput(GetWorld())) input->SetEnabled(true);
  levelOn_ = true;
  levelFailed_ = false;
  if (SaveData::Instance(GetWorld()).CurrentMajorLevel > 1)
    GoToCoolDown();
  else
    SetState(HeliState::None);
}

// Won or left: a paid choice does not carry into the next level, and the helicopter goes.
void VipSpace::OnLevelEnd() {
  StopWaitingForChoice();
  // HideNow also resets the carrying flag, so the HideHelicopter below no longer skips the
  // helicopter and finds it already hidden.
  levelOn_ = false;
  // A lift under way ends with the level: the board it was bound for is gone.
  if (heli && heli->IsCarrying()) heli->HideNow();
  if (SaveData::Instance(GetWorld()).CurrentMajorLevel > 1 || heliState != HeliState::None) {
    SetState(HeliState::None);
    HideHelicopter();
  }
}

// Lost: the fail panels show; the helicopter waits until a continue moves the board on.
void VipSpace::OnLevelFail() {
  StopWaitingForChoice();
  levelFailed_ = true;
  // A lift in progress is not broken off by a fail; it ends in SetDown as usual.
  if (heli && heli->IsShown() && !heli->IsCarrying()) heli->HideMe();
  if (heliState != HeliState::None) SetState(HeliState::CoolDown);
}

bool VipSpace::CheckHelicopterTap() {
  if (!heli || !heli->IsShown()) return false;
  auto& input = GetWorld().Service<engine::PointerInput>();
  auto* camera = GetWorld().Instance<engine::Camera>();
  if (!input.PrimaryPointerDown() || !camera) return false;
  // A press on the interface must not also reach the helicopter behind it.
  if (input.HitsInterface(input.PrimaryPosition())) return false;
  const engine::Ray ray = camera->ScreenPointToRay(input.PrimaryPosition(), input.ScreenSize());
  const auto hit = GetWorld().Service<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction,
                                                                      std::numeric_limits<float>::infinity(), engine::kAllLayers);
  if (!hit) return false;
  for (auto* c : heli->colliders)
    if (hit->collider == c) {
      heli->OnMousePress();
      return true;
    }
  return false;
}

// The fail flag is settled before IsLevelRunning reads it, so a continue takes effect in the same
// update.
void VipSpace::Update(float) {
  const float now = static_cast<float>(GetWorld().Time().time);
  if (levelFailed_) {
    // A continue clears the dead end; the helicopter may come back after its cool-down.
    auto* queue = PassengerController::OfBoard(GetWorld());
    if (queue && !queue->HasFailed()) {
      levelFailed_ = false;
      _lastShownTime = now;
    }
  }
  if (!IsLevelRunning()) {
    // Never over the fail panels or the menu: away, and the cool-down starts afresh.
    StopWaitingForChoice();
    // HideHelicopter moves the state to CoolDown, so these two tests do not restart the flight out
    // on the following frames.
    if (heliState == HeliState::Stay) HideHelicopter();
    if (heliState == HeliState::Active && heli && !heli->IsCarrying()) HideHelicopter();
    // Pushing the clock along makes the wait count from the last idle frame: play resuming at
    // second 40 with a cooldownTime of 5 brings the helicopter at about second 45.
    _lastShownTime = now;
    return;
  }
  CheckHelicopterTap();
  if (heliState == HeliState::CoolDown && now - _lastShownTime >= cooldownTime) ShowHelicopter();
}

}  // namespace carpool
