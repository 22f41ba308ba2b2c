#include "board/input/input_script.h"

#include <limits>

#include "board/board_math.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace carpool {
void InputScript::OnCreated() { RegisterUpdate(engine::UpdateOrder::BoardInput); }

// A finger, or the mouse button held down, over an interface element. (Phones only know
// fingers; on a desktop the mouse must not tap vehicles through the top bar either.)
bool InputScript::IsPointerOverUI() const {
  auto& input = GetWorld().Service<engine::PointerInput>();
  return input.PrimaryPointerHeld() && input.HitsInterface(input.PrimaryPosition());
}

void InputScript::HoldInput(const void* owner, bool hold) {
  std::erase(holders_, owner);
  if (hold) holders_.push_back(owner);
}

void InputScript::Update(float) {
  if (IsInputHeld()) return;
  auto& input = GetWorld().Service<engine::PointerInput>();
  if (!input.PrimaryPointerDown() || !_camera) return;
  const engine::Ray ray = _camera->ScreenPointToRay(input.PrimaryPosition(), input.ScreenSize());
  const auto hit = GetWorld().Service<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction,
                                                                      std::numeric_limits<float>::infinity(), engine::kAllLayers);
  if (!hit) return;
  BusMovement* bus = hit->collider->GetNode().GetComponentInParent<BusMovement>();
  if (!bus || IsPointerOverUI()) return;
  if (takeVehicleTap && takeVehicleTap(*bus)) return;
  bus->Clicked();
}

}  // namespace carpool
