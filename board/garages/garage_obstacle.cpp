/*
 * Holds a stack of inactive vehicles and releases them one at a time when a box sweep in front of
 * the mouth hits nothing. OnSpawn stores the types and colours and must come before Init, which
 * builds the stack from them. Update then tests the space, AnimateBus takes the top vehicle and
 * opens the pole, MoveDragon shows the vehicle and slides it out, and Finish readies the garage
 * for the next one. A non-null _currentBus marks a release in progress and holds off another.
 */
#include "board/garages/garage_obstacle.h"

#include <fmt/format.h>

#include <algorithm>

#include "board/configuration/gameplay_data.h"
#include "board/construction/level_maker.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/routines/scheduler.h"

namespace carpool {
namespace {

// A type outside the list gets the fallback, so a short tuning list is never read past its end.
float ForType(const std::vector<float>& values, int type, float fallback) {
  return type >= 0 && type < static_cast<int>(values.size()) ? values[type] : fallback;
}

}  // namespace

void GarageObstacle::OnCreated() { RegisterUpdate(engine::UpdateOrder::GarageRelease); }

void GarageObstacle::OnSpawn(std::vector<int> types, std::vector<int> colors) {
  // The stack is popped from the back, so reversing makes the first vehicle listed the first out:
  // types 0, 2, 1 are stored as 1, 2, 0 and type 0 leaves first. Types and colours are paired by
  // index, which needs lists of equal length.
  std::reverse(types.begin(), types.end());
  std::reverse(colors.begin(), colors.end());
  vehicleTypes = std::move(types);
  vehicleColors = std::move(colors);
}

void GarageObstacle::Init() {
  CreateParent();
  SpawnBusses();
  // The distance to keep clear depends on the vehicle on top, so it is set here and again after
  // each release.
  if (!stackOfBusses.empty()) currentRayDistance = ClearanceDistance(stackOfBusses.back()->TypeIdentity);
  shownCount_ = static_cast<int>(stackOfBusses.size());
}

void GarageObstacle::CreateParent() {
  const engine::Vec3 p = GetNode().Position();
  parent = GetWorld().CreateNode(fmt::format("-----Garage_{},{}", p.x, p.z), GetWorld().Require<LevelMaker>().bussesParent);
  GetNode().SetParent(parent, true);
}

void GarageObstacle::SpawnBusses() {
  stackOfBusses.clear();
  const LevelMaker& maker = GetWorld().Require<LevelMaker>();
  if (!maker.gameplayData) return;
  const auto& models = maker.gameplayData->vehiclesModels;
  for (size_t i = 0; i < vehicleColors.size(); ++i) {
    // The colours decide how many vehicles there are. A missing type counts as 0, and a type
    // without a model is skipped, so the stack can end up shorter than vehicleColors.
    const int type = i < vehicleTypes.size() ? vehicleTypes[i] : 0;
    if (type < 0 || type >= static_cast<int>(models.size())) continue;
    engine::Node* node = engine::Instantiate(GetWorld(), models[type], &GetNode(), GetNode().Position(), GetNode().Rotation());
    auto* bus = node->GetComponent<BusMovement>();
    stackOfBusses.push_back(bus);
    // The vehicle stays inactive inside the garage until MoveDragon shows it.
    node->SetActive(false);
    node->SetName(fmt::format("{}_{}", i, node->Name()));
    bus->OnSpawn(vehicleColors[i]);
  }
}

bool GarageObstacle::CanSpawnBus() {
  // The collider test must come before ClearanceSweep, which uses rayCollider without checking it.
  if (stackOfBusses.empty() || !rayCollider) return false;
  const LevelMaker& maker = GetWorld().Require<LevelMaker>();
  const engine::LayerMask mask = maker.gameplayData ? maker.gameplayData->layerMask : engine::kAllLayers;
  const BoxSweep sweep = ClearanceSweep(currentRayDistance);
  // A garage that stays blocked stops here on the remembered blocker, without a new physics query.
  if (StillBlocked(sweep, mask)) {
    if (showCastGizmos) GetWorld().GetLog().Info("Hit: " + blocker_->collider->GetNode().Name());
    return false;
  }
  blocker_.reset();
  const auto hit = Cast(GetWorld().Service<engine::PhysicsWorld>(), sweep, mask);
  if (!hit) return true;
  if (showCastGizmos) GetWorld().GetLog().Info("Hit: " + hit->collider->GetNode().Name());
  engine::BoxCollider& c = *hit->collider;
  // This snapshot is what StillBlocked compares against on later updates; a change in any of it
  // leads to a new sweep.
  blocker_ = Blocker{&c, c.BoundsCenter(), c.GetNode().Rotation(), c.WorldHalfExtents(), c.Layer(), sweep, mask};
  return false;
}

bool GarageObstacle::StillBlocked(const BoxSweep& sweep, engine::LayerMask mask) const {
  // The sweep includes its distance, so a garage that moves or gets a top vehicle with another
  // clearance is tested anew.
  if (!blocker_ || blocker_->mask != mask || !(blocker_->sweep == sweep)) return false;
  const engine::BoxCollider* c = blocker_->collider.Get();
  // The handle gives null once the collider is gone, and a collider that has left the queries no
  // longer blocks.
  return c && c->IsInQueries() && c->Layer() == blocker_->layer && c->BoundsCenter() == blocker_->center &&
         c->GetNode().Rotation() == blocker_->rotation && c->WorldHalfExtents() == blocker_->halfExtents;
}

// With the default list, type 1 needs 3.4 units clear; a type beyond the list keeps the current
// distance.
float GarageObstacle::ClearanceDistance(int type) const { return ForType(rayDistances, type, currentRayDistance); }

BoxSweep GarageObstacle::ClearanceSweep(float distance) const {
  return {rayCollider->BoundsCenter(), boxSize, GetNode().Rotation(), GetNode().Forward(), distance};
}

engine::Vec3 GarageObstacle::ReleaseLocalPosition(int type) const {
  const engine::Vec3 p = spawnPosition ? spawnPosition->LocalPosition() : engine::Vec3(0);
  // With no spawnPosition and the default offsets, type 2 comes to stand at z = 3.0, and a type
  // beyond the list at 2.0.
  return {p.x, p.y, p.z + ForType(placementForwardOffsets, type, 2.0f)};
}

void GarageObstacle::Update(float) {
  if (!_currentBus && CanSpawnBus()) AnimateBus();
}

void GarageObstacle::AnimateBus() {
  GetWorld().GetLog().Info("AnimateBus");
  _currentBus = stackOfBusses.back();
  stackOfBusses.pop_back();
  // The release continues after a delay, when the vehicle may be gone. Later steps go through this
  // handle, while the raw pointer only marks the garage as busy.
  currentHandle_ = _currentBus;
  if (spawnPosition) _currentBus->GetNode().SetLocalPosition(spawnPosition->LocalPosition());
  if (poleAnimation) poleAnimation->SetTrigger("Open");
  // The pole gets 0.2 seconds of real time to open before the vehicle appears.
  GetWorld().Routines().Delay(this, 0.2f, [this] { MoveDragon(); }, engine::TimeBase::Real);
}

void GarageObstacle::MoveDragon() {
  BusMovement* bus = currentHandle_.Get();
  if (!bus) {
    // A vehicle lost during the delay still ends the release, otherwise _currentBus would stay set
    // and the garage would never open again.
    Finish();
    return;
  }
  const engine::Vec3 released = ReleaseLocalPosition(bus->TypeIdentity);
  engine::Node& node = bus->GetNode();
  const engine::Vec3 scale = node.LocalScale();
  // The vehicle starts squashed along its length and grows back to the scale saved above, which
  // must therefore be read first.
  node.SetLocalScale({scale.x, scale.y, 0.42f});
  node.SetActive(true);
  // The vehicle joins the board's list only now; those still in the stack are not in it.
  GetWorld().Require<LevelMaker>().AddInBussesList(bus);
  auto& tweens = GetWorld().Tweens();
  auto& sequence = tweens.Sequence().SetOwner(this);
  sequence.AppendInterval(0.15f);
  sequence.Append(tweens.Scale(&node, scale, 0.15f).SetEase(engine::Ease::Linear));
  // Joined to the scale tween, so both run together: 0.15 seconds of waiting and 0.15 of motion
  // make 0.3 for the sequence.
  sequence.Join(tweens.MoveLocal(&node, released, 0.15f).SetEase(engine::Ease::OutBack));
  sequence.OnComplete([this] { Finish(); });
}

void GarageObstacle::Finish() {
  // The counter still includes the departing vehicle until this point, although it left the stack
  // in AnimateBus.
  shownCount_ = static_cast<int>(stackOfBusses.size());
  if (!stackOfBusses.empty()) currentRayDistance = ClearanceDistance(stackOfBusses.back()->TypeIdentity);
  // Clearing this lets Update test the mouth again, now with the clearance of the new top vehicle.
  _currentBus = nullptr;
  currentHandle_ = nullptr;
}

}  // namespace carpool
