#pragma once
// A garage in the lot holding a stack of vehicles. Whenever the space in front of its
// mouth is clear it opens its pole and pushes the top vehicle out onto the board.
#include <optional>
#include <vector>

#include "board/board_math.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class BoxCollider;
class Node;
}  // namespace engine

namespace carpool {

class BusMovement;

class GarageObstacle : public engine::Component {
 public:
  // Set by the model. The counter over the roof shows how many vehicles are still inside;
  // it floats at `countPoint` and changes when a release has finished.
  engine::Node* countPoint = nullptr;
  engine::Animator* poleAnimation = nullptr;
  engine::Node* spawnPosition = nullptr;
  std::vector<float> placementForwardOffsets{2.3f, 2.6f, 3.0f};
  std::vector<float> rayDistances{3.0f, 3.4f, 4.0f};
  float currentRayDistance = 5.8f;
  bool showCastGizmos = false;
  engine::BoxCollider* rayCollider = nullptr;
  engine::Vec3 boxSize{0.9f, 0.9f, 0.9f};

  engine::Node* parent = nullptr;
  std::vector<int> vehicleTypes;   // reversed from the file
  std::vector<int> vehicleColors;  // reversed from the file

  const std::vector<BusMovement*>& StackOfBusses() const { return stackOfBusses; }
  int ShownCount() const { return shownCount_; }
  bool IsGarageBus() const { return vehicleColors.size() >= stackOfBusses.size(); }
  bool IsReleasing() const { return _currentBus != nullptr; }

  void OnSpawn(std::vector<int> types, std::vector<int> colors);
  void Init();
  // True when a vehicle is left and the space in front of the mouth is clear.
  bool CanSpawnBus();
  // How far in front of the mouth must be clear while a vehicle of `type` is on top.
  float ClearanceDistance(int type) const;
  // The sweep in front of the mouth over `distance`. Needs the ray collider.
  BoxSweep ClearanceSweep(float distance) const;
  // Where a released vehicle of `type` comes to stand, in the garage's space.
  engine::Vec3 ReleaseLocalPosition(int type) const;
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  int shownCount_ = 0;
  void CreateParent();
  void SpawnBusses();
  void AnimateBus();
  void MoveDragon();
  void Finish();

  // What blocked the mouth at the last sweep: the collider hit, where it stood, and the sweep.
  struct Blocker {
    engine::Handle<engine::BoxCollider> collider;
    engine::Vec3 center{0, 0, 0};
    engine::Quat rotation{1, 0, 0, 0};
    engine::Vec3 halfExtents{0, 0, 0};
    int layer = 0;
    BoxSweep sweep;
    engine::LayerMask mask = 0;
  };
  // While neither the sweep nor the collider that blocked it has changed, the mouth is still
  // blocked (anything else can only block it nearer), so a garage standing blocked needs no sweep.
  bool StillBlocked(const BoxSweep& sweep, engine::LayerMask mask) const;

  std::vector<BusMovement*> stackOfBusses;  // back() is the top
  BusMovement* _currentBus = nullptr;
  engine::Handle<BusMovement> currentHandle_;
  std::optional<Blocker> blocker_;
};

}  // namespace carpool
