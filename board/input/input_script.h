#pragma once
// Turns the primary pointer going down on the board into a tap on the vehicle under it.
#include <functional>
#include <vector>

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
  // Takes board taps away while `owner` holds them (a booster at work); taps come back
  // only when the last holder lets go.
  void HoldInput(const void* owner, bool hold);
  bool IsInputHeld() const { return !holders_.empty(); }
  // Switched on and held by nobody: a tap on a vehicle reaches it.
  bool TakesTaps() const { return Enabled() && !IsInputHeld(); }
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  std::vector<const void*> holders_;
};

}  // namespace carpool
