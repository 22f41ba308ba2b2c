#pragma once
// The hand-placed first level: vehicles placed in the scene, or per-record
// overrides of a level file's types and colours, and its own passenger queue.
#include <vector>

#include "frame/shared_types/board_types.h"
#include "engine/core/component.h"

namespace engine {
class MeshRenderer;
class Node;
}  // namespace engine

namespace carpool {

class GameplayData;

struct CustomLevel {
  Colors vehicleColor = Colors::Green;
  VehicleType vehicleType = VehicleType::FourSeater;
};

// A vehicle placed by hand: shows the model of its type in its colour.
class EditorVehicle : public engine::Component {
 public:
  std::vector<engine::Node*> vehicles;  // one model per VehicleType
  std::vector<engine::MeshRenderer*> meshRenderer;
  const GameplayData* gameplayData = nullptr;
  Colors vehicleColor = Colors::Green;
  VehicleType vehicleType = VehicleType::FourSeater;

  void SetVehicle();
  void UpdateDefaultColor();
};

class CustomLevelData : public engine::Component {
 public:
  std::vector<EditorVehicle*> vehiclesPosRot;
  std::vector<CustomLevel> vehicleColorType;
  std::vector<Colors> passengers;

  bool HasVehiclesPosRot() const { return !vehiclesPosRot.empty(); }
  // Collects every hand-placed vehicle below this component.
  void AddVehicles();
};

}  // namespace carpool
