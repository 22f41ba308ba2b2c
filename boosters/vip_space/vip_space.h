#pragma once
// The VIP space booster: a helicopter hovers beside the board as the booster's button;
// once the booster is used it waits for the player to choose a vehicle, lifts it out of
// the lot over the heads of the others and sets it down on the VIP point, where it takes
// its passengers like any parked vehicle. It only ever shows while a level is played.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class BoxCollider;
class MeshRenderer;
class Node;
}  // namespace engine

namespace carpool {

class BusMovement;
class VipSpace;

enum class HeliState : int { None = 0, CoolDown = 1, Stay = 2, Active = 3 };

class VipHelicopter : public engine::Component {
 public:
  // Set by the model and the scene.
  engine::Node* stopPosition = nullptr;  // where it hovers, and its rotation there
  float appearDuration = 1.5f;
  engine::Vec3 spawnOffsetFromStopPoint{16, 6, 4};
  std::vector<engine::MeshRenderer*> meshRenderers;
  std::vector<engine::MeshRenderer*> amountRenderers;  // the badge: there is stock
  engine::Node* _videoIcon = nullptr;                  // the play sign: the stock is empty
  std::vector<engine::BoxCollider*> colliders;         // what a tap hits
  std::vector<engine::Node*> mainRotors;               // spin about their own vertical
  std::vector<engine::Node*> tailRotors;               // spin about their own x
  engine::Animator* animator = nullptr;                // "Howering"
  engine::Node* body = nullptr;                        // bobs while hovering
  float moveSpeed = 20;
  VipSpace* vipSpace = nullptr;

  static constexpr float kHoverHeightAbove = 1.5f;  // above a vehicle and above the VIP point

  void Init();
  void ShowMe();
  void HideMe();
  // Gone at once, without the flight out (a level ended under it).
  void HideNow();
  // The booster runs: the helicopter is no button any more.
  void RewardGranted();
  void MoveHelicopter(BusMovement* bus);
  void OnMousePress();
  void Update(float deltaTime) override;

  bool IsShown() const { return shown_; }
  bool IsCarrying() const { return !dropped_; }
  bool IsHovering() const;
  BusMovement* CarriedBus() const { return _bus.Get(); }
  engine::Vec3 SpawnPosition() const { return spawnPosition_; }
  const std::vector<engine::Vec3>& TargetPoints() const { return targetPoints_; }
  int MoveIndex() const { return moveIndex_; }

 protected:
  void OnCreated() override;

 private:
  void ShowBody(bool flag);
  void SetColliders(bool flag);
  void ShowStockSign();
  void FlightStep(float dt);
  void PickUp();
  void SetDown();
  void KillMotion();

  engine::Vec3 spawnPosition_{0, 0, 0};
  float cruiseHeight_ = 0;
  engine::Handle<BusMovement> _bus;
  std::vector<engine::Vec3> targetPoints_;
  int moveIndex_ = 0;
  bool dropped_ = true;
  bool carriedByUs_ = false;  // the vehicle hangs under the helicopter
  bool shown_ = false;
  float rotorAngle_ = 0;
  float hoverPhase_ = 0;
};

class VipSpace : public engine::Component {
 public:
  std::string selectInfoText = "Choose a vehicle to enter the VIP space";
  VipHelicopter* heli = nullptr;
  float stayInterval = 30;  // kept with the booster's tuning; the arrival waits cooldownTime
  float cooldownTime = 5;
  HeliState heliState = HeliState::None;

  // A tap on the hovering helicopter: the booster bar presses its VIP button (stock, or the
  // purchase popup). Unset, the tap is announced as OnBoosterCalled(VipSpace).
  std::function<void()> onHelicopterTapped;
  // The hint over the board while a vehicle is to be chosen: shown with the text, or hidden.
  std::function<void(bool shown, const std::string& text)> showHint;

  bool IsVipBoosterActive() const { return isVipBoosterActive_; }
  // A level is on the board and played: not won, lost, left, nor waiting on its fail panels.
  bool IsLevelRunning() const;
  float LastShownTime() const { return _lastShownTime; }

  // The booster runs (hub event UseVipSpace): the helicopter comes if away and waits for a choice.
  void RewardGranted();
  // The chosen vehicle: the helicopter flies to it. Only while the booster waits for a choice.
  void BusIsSelected(BusMovement& bus);
  // The choice as a player makes it, with what happened in words: "lifted to the VIP spot",
  // or why not ("no helicopter waits for a choice", "not a vehicle on the lot").
  std::string ChooseVehicle(BusMovement* bus);
  // The purchase popup was closed: the helicopter leaves and comes back after the cool-down.
  void HideHelicopter();
  void OpenView();
  void GoToCoolDown();
  void ShowHelicopter();
  // From the helicopter once it has flown off after a set-down.
  void DeliveryDone();

  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void SetState(HeliState state);
  void OnLevelLoad();
  void OnLevelEnd();
  void OnLevelFail();
  void StopWaitingForChoice();
  bool TakeVehicleTap(BusMovement& bus);
  bool CheckHelicopterTap();

  float _lastShownTime = 0;
  bool isVipBoosterActive_ = false;
  bool levelOn_ = false;      // loaded and neither won nor left
  bool levelFailed_ = false;  // its fail panels show until a continue moves the board on
};

}  // namespace carpool
