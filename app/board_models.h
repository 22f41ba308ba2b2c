#pragma once
// The board's models, made in code: vehicles of three sizes, the garage, the
// passenger figure, the collision effect, the environments and the VIP helicopter.
#include "engine/core/prefab.h"

namespace carpool {

engine::Prefab VehicleModel(int vehicleType);
engine::Prefab GarageModel();
engine::Prefab PassengerModel();
engine::Prefab CollideEffectModel();
engine::Prefab EnvironmentModel(int garageIndex);
// The VIP helicopter: body, tail boom and fin, main and tail rotors, skids, the rope with
// its hook, and over it the stock badge and the play sign.
engine::Prefab HelicopterModel();

}  // namespace carpool
