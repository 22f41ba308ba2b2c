#pragma once
// A world holding the whole game scene in a temporary folder, with a board session
// to build levels from text and tap vehicles by number.
#include <cmath>
#include <memory>
#include <string>

#include "app/board_session.h"
#include "app/scene.h"
#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/exit_area/holding_point.h"
#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "board/level_file/utilites.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "support/test_world.h"

namespace testing_support {

// The rotation string of a level record that turns a vehicle by `degrees` about the vertical.
inline std::string Yaw(float degrees) {
  const float half = degrees * 3.14159265f / 360.0f;
  return "0," + std::to_string(std::sin(half)) + ",0," + std::to_string(std::cos(half));
}

// One single-vehicle record: type 0/1/2, position x,z in the lot, heading in degrees, colour 1..10.
inline std::string Vehicle(int type, float x, float z, float yaw, int color) {
  return R"({"t":[)" + std::to_string(type) + R"(],"p":")" + std::to_string(x) + ",0," + std::to_string(z) + R"(","r":")" +
         Yaw(yaw) + R"(","c":[)" + std::to_string(color) + "]}";
}

inline std::string Passengers(int color, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(color);
  return list;
}

struct BoardWorld {
  TempDir dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<carpool::BoardSession> session;

  explicit BoardWorld(uint32_t seed = 1) {
    world = std::make_unique<engine::World>(engine::WorldOptions{.seed = seed, .logToStderr = false});
    carpool::BuildGameScene(*world, {ShippedAssets(), dir.Path()});
    session = std::make_unique<carpool::BoardSession>(*world);
  }
  // Builds a board from its records and queue (both as JSON list contents). A board set up
  // to show one rule need not be a whole level (a queue with no vehicle of its colour), so
  // it is read without the level rules; tests of the rules build from text.
  void Build(const std::string& records, const std::string& passengers) {
    session->Build(carpool::ReadLevel(carpool::ParseLevelText(R"({"VD":[)" + records + R"(],"pc":[)" + passengers + "]}")));
  }
  carpool::BusMovement* Bus(int number) const { return session->Vehicle(number); }
  carpool::LevelMaker& Maker() const { return world->Require<carpool::LevelMaker>(); }
  carpool::ExitArea& Exit() const { return world->Require<carpool::ExitArea>(); }
  carpool::PassengerController& Queue() const { return world->Require<carpool::PassengerController>(); }
  void Step(int frames = 1) { world->StepFrames(frames); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 30) { return world->StepUntil(done, maxFrames); }
};

}  // namespace testing_support
