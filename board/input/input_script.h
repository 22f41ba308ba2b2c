#pragma once
// Turns the primary pointer going down on the board into a tap on the vehicle under it.
#include <functional>

#include "engine/core/component.h"

namespace engine {
class Camera;
}

namespace carpool {

class BusMovement;

class InputScript : public engine::Component {
 public:
  engine::Camera* _camera = nullptr;  // the main camera; set by the scene
  // Asked first about a tapped vehicle; true takes the tap (a booster waiting for a choice).
  std::function<bool(BusMovement&)> takeVehicleTap;

  // True when the pointer held down (touch 0, or the mouse) lies on an interface element.
  bool IsPointerOverUI() const;
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
};

}  // namespace carpool
