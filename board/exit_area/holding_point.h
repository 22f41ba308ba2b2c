#pragma once
// One holding point beside the road: the path into the slot, the path out of the
// scene, who owns it, and for a video point its locked look and tap area.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class BoxCollider;
class Node;
}  // namespace engine

namespace carpool {

class BusMovement;
class ExitArea;

class HoldingPoint : public engine::Component {
 public:
  std::vector<engine::Node*> pickPoints;  // [0] lies on the road, the last is the parking place
  std::vector<engine::Node*> exitPoints;
  engine::Handle<BusMovement> currentBus;
  bool isOccupied = false;
  engine::Node* outlineNormal = nullptr;
  engine::Node* outlineAds = nullptr;
  engine::BoxCollider* videoCollider = nullptr;  // video points only: the tap area while locked
  ExitArea* exitArea = nullptr;

  engine::Node* RoadPoint() const { return pickPoints.empty() ? nullptr : pickPoints.front(); }
  engine::BoxCollider* VideoCollider() const { return videoCollider; }
  bool IsLocked() const;

  void AssignBusToHoldingPoint(BusMovement* busMovement, bool isCheckRemainingSpace);
  // Counts the free points and warns when exactly one is left.
  void CheckRemainingSpace();
  // The owner's last seat is taken: the point is free again at once.
  void BusIsFull();
  // A tap on a locked video point.
  void OnMousePress();
  // Unlocks a video point and adds it to the usable points.
  void RewardGranted();
  void Reset(bool isEnableCollider);
  void SetOutlineVisual(bool isAdVisual);
};

}  // namespace carpool
