/*
 * Walks one passenger along a list of points, first up the queue and later to a seat in a vehicle.
 * StartMove or MoveToBus stores the path, Update consumes it from the front each frame, and Stop
 * decides what happens at its end. Whether the controller has already removed the passenger from
 * the queue separates the two walks, both in the last leg's motion and in Stop.
 */
#include "board/queue/passenger.h"

#include <algorithm>

#include "board/board_math.h"
#include "board/configuration/gameplay_data.h"
#include "board/construction/level_maker.h"
#include "board/queue/passenger_controller.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"

namespace carpool {
namespace {

// Null when the world has no LevelMaker, so each caller tests the result.
const GameplayData* Gameplay(engine::World& world) {
  auto* maker = LevelMaker::Instance(world);
  return maker ? maker->gameplayData : nullptr;
}

}  // namespace

void Passenger::OnCreated() { RegisterUpdate(engine::UpdateOrder::PassengerWalk); }

void Passenger::OnSpawn(int id) {
  identity = id;
  GetNode().SetActive(false);
}

// Looks the board's controller up afresh until OnEnQueue has stored it.
PassengerController* Passenger::Controller() const {
  return _controller ? _controller : PassengerController::OfBoard(GetWorld());
}

void Passenger::OnEnQueue() {
  _controller = Controller();
  // Coloured before the node is switched on, so it does not first appear in an earlier colour.
  UpdateDefaultColor();
  GetNode().SetActive(true);
}

void Passenger::SetWalk(bool walking) {
  if (animator) animator->SetBool(Walk, walking);
}

void Passenger::StartMove(std::vector<engine::Vec3> path) {
  // Update takes points from the front, so a queue path is given with its destination first: {A,
  // B, C} is walked C, B, A. MoveToBus takes its path in walking order.
  std::reverse(path.begin(), path.end());
  _targetPositions = std::move(path);
  SetWalk(true);
}

// The path needs at least one point: Update returns at once on an empty one, and the action would
// not run. A null seat only skips the turn towards it; a given seat must live until the walk ends.
void Passenger::MoveToBus(std::vector<engine::Vec3> path, std::function<void()> action, engine::Node* seat) {
  _targetPositions = std::move(path);
  _sitAction = std::move(action);
  SetWalk(true);
  _seat = seat;
}

void Passenger::MoveInstant(const engine::Vec3& point, const engine::Quat& rotation) {
  GetNode().SetPosition(point);
  GetNode().SetRotation(rotation);
}

// Without a colour a random one is picked; identity stays as it was either way.
void Passenger::ChangeColor(std::optional<engine::Color> color) {
  if (!meshRenderer) return;
  if (color) {
    meshRenderer->SetColor(*color);
  } else if (const GameplayData* data = Gameplay(GetWorld())) {
    meshRenderer->SetColor(data->GetRandomColor(GetWorld().Rand()));
  }
}

void Passenger::UpdateDefaultColor() {
  if (const GameplayData* data = Gameplay(GetWorld()); data && meshRenderer) meshRenderer->SetColor(data->GetTargetColor(identity));
}

void Passenger::UpdateDefaultColorWithIdentity(int id) {
  identity = id;
  UpdateDefaultColor();
}

void Passenger::Update(float dt) {
  if (_targetPositions.empty()) return;
  PassengerController* controller = Controller();
  const GameplayData* data = Gameplay(GetWorld());
  const float speed = data ? data->PassengersMoveSpeed() : 1.0f;
  const bool boarding = !controller || controller->IsRemovedFromQueue(this);
  engine::Node& node = GetNode();
  const engine::Vec3 target = _targetPositions.front();

  // On the last leg into a vehicle the passenger turns to the seat's rotation and shrinks, instead
  // of facing its direction of travel.
  if (_targetPositions.size() == 1 && boarding) {
    if (_seat) node.SetRotation(engine::LerpRotation(node.Rotation(), _seat->Rotation(), 70 * dt));
    const engine::Vec3 shrink = controller ? controller->passengerShrinkScale : engine::Vec3(0.8f);
    // The clamp stops a long frame from overshooting the target scale; from 0.02 s upwards the
    // factor is 1 and the scale is reached in one step.
    node.SetLocalScale(glm::mix(node.LocalScale(), shrink, glm::clamp(50 * dt, 0.0f, 1.0f)));
  } else {
    const engine::Vec3 direction = target - node.Position();
    // At the target itself the direction has no heading to look along, so the rotation is kept.
    if (glm::length(direction) > 0.00001f) node.SetRotation(SlerpClamped(node.Rotation(), LookRotation(direction), 70 * dt));
  }
  node.SetPosition(MoveTowards(node.Position(), target, speed * dt));
  if (glm::distance(node.Position(), target) >= 0.01f) return;

  _targetPositions.erase(_targetPositions.begin());
  // Sitting starts when the point before the last is reached, so the final leg is made in that
  // pose.
  if (_targetPositions.size() == 1 && boarding && animator) animator->SetBool(Sit, true);
  // Called last, with the path already empty, so a new path set during Stop is kept for the next
  // frame.
  if (_targetPositions.empty()) Stop();
}

void Passenger::Stop() {
  PassengerController* controller = Controller();
  if (!controller || controller->IsRemovedFromQueue(this)) {
    // The action is taken out of the member before it runs, so it fires once and may itself set up
    // another walk.
    if (auto action = std::exchange(_sitAction, nullptr)) action();
    return;
  }
  if (controller->GetPeekPassenger() == this) {
    bool boarded = false;
    controller->CheckPeekPassenger(boarded);
    // A passenger that has just boarded keeps its walk animation; the others fall through and
    // stand still.
    if (boarded) return;
  }
  SetWalk(false);
}

}  // namespace carpool
