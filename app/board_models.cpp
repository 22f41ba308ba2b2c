#include "app/board_models.h"

#include <string>

#include "app/scene_layout.h"
#include "board/garages/garage_obstacle.h"
#include "board/queue/passenger.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"

namespace carpool {

engine::Prefab VehicleModel(int vehicleType) {
  static const char* kNames[] = {"FourSeater", "SixSeater", "TenSeater"};
  const layout::VehicleShape shape = layout::kVehicleShapes.at(vehicleType);
  return {kNames[vehicleType], [shape, vehicleType](engine::World& world, engine::Node& root) {
            auto& bus = root.AddComponent<BusMovement>();
            bus.rayCollider = &root.AddComponent<engine::BoxCollider>(
                engine::Vec3(0, shape.height / 2, 0), engine::Vec3(shape.width, shape.height, shape.length), layout::kVehicleLayer);
            bus.hitAnimation = &root.AddComponent<engine::Animator>();
            engine::Node* body = world.CreateNode("Body", &root);
            body->SetLocalScale({shape.width, shape.height * 0.6f, shape.length});
            body->SetLocalPosition({0, shape.height * 0.3f, 0});
            bus.meshRenderer.push_back(&body->AddComponent<engine::MeshRenderer>("vehicle_body_" + std::to_string(vehicleType)));
            engine::Node* roof = world.CreateNode("Roof", &root);
            roof->SetLocalScale({shape.width * 0.9f, shape.height * 0.35f, shape.length * 0.8f});
            roof->SetLocalPosition({0, shape.height * 0.78f, -shape.length * 0.05f});
            bus.meshRenderer.push_back(&roof->AddComponent<engine::MeshRenderer>("vehicle_roof"));
            bus.roofParts.push_back(roof);
            bus.passengersParent = world.CreateNode("Passengers", &root);
            // Seats in rows of two from the front to the back.
            const int rows = shape.seats / 2;
            const float spacing = shape.length * 0.8f / rows;
            for (int i = 0; i < shape.seats; ++i) {
              engine::Node* seat = world.CreateNode("Seat " + std::to_string(i), &root);
              const int row = i / 2;
              seat->SetLocalPosition({i % 2 == 0 ? -shape.width * 0.22f : shape.width * 0.22f, shape.height * 0.55f,
                                      shape.length * 0.4f - spacing * (row + 0.5f)});
              bus.passengerSeats.push_back(seat);
            }
          }};
}

engine::Prefab GarageModel() {
  return {"Garage", [](engine::World& world, engine::Node& root) {
            auto& garage = root.AddComponent<GarageObstacle>();
            const engine::Vec3 size = layout::kGarageSize;
            garage.rayCollider = &root.AddComponent<engine::BoxCollider>(engine::Vec3(0, size.y / 2, 0), size, layout::kVehicleLayer);
            garage.placementForwardOffsets.assign(layout::kGaragePushOut.begin(), layout::kGaragePushOut.end());
            garage.rayDistances.assign(layout::kGarageClearance.begin(), layout::kGarageClearance.end());
            engine::Node* body = world.CreateNode("Body", &root);
            body->SetLocalScale(size);
            body->SetLocalPosition({0, size.y / 2, 0});
            body->AddComponent<engine::MeshRenderer>("garage_body", engine::Color{0.55f, 0.58f, 0.66f, 1});
            engine::Node* pole = world.CreateNode("Pole", &root);
            pole->SetLocalPosition({-size.x / 2, 0.5f, size.z / 2 + 0.05f});
            pole->AddComponent<engine::MeshRenderer>("garage_pole", engine::Color{0.95f, 0.3f, 0.25f, 1});
            garage.poleAnimation = &pole->AddComponent<engine::Animator>();
            garage.spawnPosition = world.CreateNode("SpawnPosition", &root);
            engine::Node* counter = world.CreateNode("Counter", &root);
            counter->SetLocalPosition({0, size.y + 0.3f, 0});
            garage.countText = &counter->AddComponent<engine::Label>("0");
          }};
}

engine::Prefab PassengerModel() {
  return {"Passenger", [](engine::World&, engine::Node& root) {
            auto& passenger = root.AddComponent<Passenger>();
            passenger.meshRenderer = &root.AddComponent<engine::MeshRenderer>("passenger");
            passenger.animator = &root.AddComponent<engine::Animator>();
          }};
}

engine::Prefab CollideEffectModel() {
  return {"CollideEffect", [](engine::World&, engine::Node& root) { root.AddComponent<engine::ParticleEffect>(0.4f); }};
}

engine::Prefab EnvironmentModel(int garageIndex) {
  static const engine::Color kGround[] = {{0.42f, 0.62f, 0.36f, 1}, {0.86f, 0.78f, 0.58f, 1}, {0.80f, 0.86f, 0.92f, 1}};
  return {"Environment " + std::to_string(garageIndex), [garageIndex](engine::World& world, engine::Node& root) {
            engine::Node* ground = world.CreateNode("Ground", &root);
            ground->SetLocalScale({60, 0.1f, 80});
            ground->SetLocalPosition({0, -0.1f, 0});
            ground->AddComponent<engine::MeshRenderer>("ground", kGround[garageIndex % 3]);
          }};
}

}  // namespace carpool
