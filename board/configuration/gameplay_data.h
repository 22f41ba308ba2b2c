#pragma once
// Everything the board needs besides the level file: models, the palette, speeds,
// the path-check sweep and one tuning record per vehicle type. Numbers come from
// assets/data/GameplayData.json; the models are wired by the scene.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/physics/physics.h"

namespace engine {
class Log;
class Random;
class World;
}  // namespace engine

namespace carpool {

class CustomLevelData;

struct VehicleTypeValues {
  engine::Vec3 boxSize{0.4f, 0.4f, 0.5f};  // half-extents of the path-check box
  engine::Vec3 sizeOnRoad{1, 1, 1};
  engine::Vec3 sizeOnPickPoint{1, 1, 1};
  float zHitOffset = 1;  // a blocked vehicle stops this short of the hit point
};

class GameplayData {
 public:
  std::vector<engine::Prefab> vehiclesModels;     // by VehicleType 0, 1, 2
  std::vector<engine::Prefab> cpiVehiclesModels;  // the same for the hand-placed first level
  engine::Prefab garageObstacle;
  bool useSceneEnvironment = false;
  std::vector<engine::Prefab> outerEnvironments;  // by car-collection garage index
  CustomLevelData* customLevel = nullptr;
  float distance = 10;  // length of a vehicle's path-check sweep
  engine::LayerMask layerMask = engine::kAllLayers;
  std::vector<VehicleTypeValues> vehicleTypeValues;
  engine::Vec3 customLevelVehiclesSize{0.912f, 0.912f, 0.912f};
  std::vector<engine::Color> colors;          // the palette, by identity
  std::vector<engine::Color> remappedColors;  // the palette of the running attempt
  float busMoveSpeed = 70;
  float passengersMoveSpeed = 70;

  float BusMoveSpeed() const { return busMoveSpeed; }
  float PassengersMoveSpeed() const { return passengersMoveSpeed; }

  // The colour a piece of this identity is painted in.
  engine::Color GetTargetColor(int identity) const;
  // A uniformly random palette colour (for flashing).
  engine::Color GetRandomColor(engine::Random& random) const;
  // The environment of a car-collection garage; past the end, the last one.
  const engine::Prefab* GetEnvironment(int index) const;
  // The attempt's palette: the default order, or a uniformly random permutation.
  void RemapDefaultColors(bool isDefault, engine::Random& random);
  // The tuning record of a vehicle type; logs and returns a default when missing.
  const VehicleTypeValues& GetVehicleTypeValues(int index, engine::Log& log) const;

  // Reads the numbers of the asset (speeds, sweep, palette, type records); models stay as they are.
  bool LoadTuning(engine::World& world, const std::string& assetPath = "data/GameplayData.json");
};

}  // namespace carpool
