#pragma once
// One passenger figure: walks along a path, either in the queue or to a seat.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
class MeshRenderer;
class Node;
}  // namespace engine

namespace carpool {

class PassengerController;

class Passenger : public engine::Component {
 public:
  static constexpr const char* Walk = "Walk";
  static constexpr const char* Sit = "Sit";

  int identity = 0;
  engine::Animator* animator = nullptr;
  engine::MeshRenderer* meshRenderer = nullptr;

  void OnSpawn(int id);
  // Joins the visible queue: painted and shown.
  void OnEnQueue();
  // Walks `path` from its last point to its first.
  void StartMove(std::vector<engine::Vec3> path);
  // Walks `path` in order to a seat; `action` runs once seated.
  void MoveToBus(std::vector<engine::Vec3> path, std::function<void()> action, engine::Node* seat);
  void MoveInstant(const engine::Vec3& point, const engine::Quat& rotation);
  void ChangeColor(std::optional<engine::Color> color = std::nullopt);
  void UpdateDefaultColor();
  void UpdateDefaultColorWithIdentity(int id);
  bool IsWalking() const { return !_targetPositions.empty(); }
  const std::vector<engine::Vec3>& TargetPositions() const { return _targetPositions; }
  engine::Node* Seat() const { return _seat; }

  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  void SetWalk(bool walking);
  void Stop();
  PassengerController* Controller() const;

  std::vector<engine::Vec3> _targetPositions;  // [0] is the current target
  PassengerController* _controller = nullptr;
  std::function<void()> _sitAction;
  engine::Node* _seat = nullptr;
};

}  // namespace carpool
