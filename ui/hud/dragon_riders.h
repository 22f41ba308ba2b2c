#pragma once
// While the Dragon Challenge runs, a small dragon rides on every vehicle of the day's
// colour; it comes to the player as that vehicle leaves full.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Camera;
class Canvas;
class Node;
class UiRect;
}  // namespace engine

namespace carpool {

class BusMovement;

class DragonRiders : public engine::Component {
 public:
  engine::Camera* camera = nullptr;
  engine::Canvas* canvas = nullptr;
  float size = 70;        // canvas units
  float rideHeight = 1.3f; // above the vehicle's middle, in world units

  int ShownCount() const;
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  struct Rider {
    const BusMovement* vehicle;
    engine::Node* node;
    engine::UiRect* rect;
    int color;
  };
  std::vector<Rider> riders_;
};

}  // namespace carpool
