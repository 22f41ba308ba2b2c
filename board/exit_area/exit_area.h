#pragma once
// The row of holding points beside the road, the video points that unlock for an
// advertisement, and the VIP point.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace carpool {

class BusMovement;
class HoldingPoint;
class LevelMaker;
class PassengerController;

class ExitArea : public engine::Component {
 public:
  std::vector<HoldingPoint*> points;       // the usable points; unlocked video points are appended
  std::vector<HoldingPoint*> videoPoints;  // in unlock order
  HoldingPoint* vipPoint = nullptr;
  int regularCarts = 2;
  float pointsZOffsetFromRoad = 3.5f;
  engine::Vec3 pickPointsSpacing{2.8f, 0, 0};
  int NumOfAvailableSpaces = 0;

  HoldingPoint* VipPoint() const { return vipPoint; }
  // The queue on the same object.
  PassengerController* GetPassengerController() const;

  HoldingPoint* GetEmptyDepartureSpace() const;
  bool IsParkSpaceAvailable() const;
  void SetRemainingSpaces();
  // The waiting vehicle of this colour with the fewest free seats; earlier point on a tie.
  BusMovement* GetPassengerBus(int id) const;
  void AddSpaceAtRunTime(HoldingPoint* point);
  bool IsVideoSpaceAvailable() const;
  // Unlocks the first locked video point for free (the continue offer).
  void GetVideoSpace();
  void ShowVipPoint();
  void RemoveVipPoint();
  void ResetExitArea();
  void AddInExitArea(BusMovement*) {}
  void SetCoinsBasedCarts() {}
  // Authoring layout of the points along the road.
  void ArrangePoints(engine::Node* road, engine::Node* exitPoint, engine::Node* firstPickPoint, engine::Node* topLeft,
                     engine::Node* topRight);
  void OnLevelLoad();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace carpool
