#pragma once
// Turns the primary pointer going down on the board into a tap on the vehicle under it.
#include "engine/core/component.h"

namespace engine {
class Camera;
}

namespace carpool {

class InputScript : public engine::Component {
 public:
  engine::Camera* _camera = nullptr;  // the main camera; set by the scene

  // True when the pointer held down (touch 0, or the mouse) lies on an interface element.
  bool IsPointerOverUI() const;
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
};

}  // namespace carpool
