#include "board/input/input_script.h"

#include <limits>

#include "board/board_math.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace carpool {
namespace {

// Taps reach the board before anything moves in the frame.
constexpr int kInputUpdateOrder = 50;

}  // namespace

void InputScript::OnCreated() { RegisterUpdate(kInputUpdateOrder); }

bool InputScript::IsPointerOverUI() const {
  auto& input = GetWorld().Service<engine::PointerInput>();
  return input.TouchCount() > 0 && input.HitsInterface(input.Touch(0));
}

void InputScript::Update(float) {
  auto& input = GetWorld().Service<engine::PointerInput>();
  if (!input.PrimaryPointerDown() || !_camera) return;
  const engine::Ray ray = _camera->ScreenPointToRay(input.PrimaryPosition(), input.ScreenSize());
  const auto hit = GetWorld().Service<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction,
                                                                      std::numeric_limits<float>::infinity(), engine::kAllLayers);
  if (!hit) return;
  BusMovement* bus = FindInParents<BusMovement>(&hit->collider->GetNode());
  if (bus && !IsPointerOverUI()) bus->Clicked();
}

}  // namespace carpool
