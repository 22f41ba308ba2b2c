#pragma once
// The board's models, made in code: vehicles of three sizes, the garage, the
// passenger figure, the collision effect and the environments.
#include "engine/core/prefab.h"

namespace carpool {

engine::Prefab VehicleModel(int vehicleType);
engine::Prefab GarageModel();
engine::Prefab PassengerModel();
engine::Prefab CollideEffectModel();
engine::Prefab EnvironmentModel(int garageIndex);

}  // namespace carpool
