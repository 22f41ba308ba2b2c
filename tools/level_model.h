#pragma once
// The abstract model of a built level: which vehicle blocks which (found with the game's
// own sweeps on the board the game builds), seats, colours, the queue, the holding points
// and the garages' stacks. Moves are taps by the game's vehicle numbers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_file/level_rules.h"
#include "engine/storage/scratch_folder.h"

namespace engine {
class World;
}

namespace carpool {
struct LevelLayout;
}

namespace carpool::tools {

// A vehicle of the level: one standing on the lot, or one stacked in a garage.
struct ModelVehicle {
  int colour = 0;  // palette identity, as passengers carry it
  int seats = 0;
  int type = 0;
  int garage = -1;      // the garage that holds it, -1 for a lot vehicle
  int stackIndex = -1;  // its place in the garage's stack (back is released first)
  // Vehicles whose colliders lie in its way out (from where it stands when it is on the lot).
  std::vector<int> blockers;
  // Something that never leaves lies in its way (a garage, a wall).
  bool blockedForEver = false;
};

struct ModelGarage {
  // Vehicle ids of the stack, index 0 at the bottom; the last one is released first.
  std::vector<int> stack;
  // clearance[k]: vehicles in the clearance sweep while stack[k] is the top.
  std::vector<std::vector<int>> clearance;
  std::vector<bool> clearanceBlockedForEver;
};

struct ModelPoint {
  int vehicle = -1;  // -1: free
  int seatsLeft = 0;
};

struct ModelState {
  std::vector<uint8_t> gone;           // per vehicle id: tapped
  std::vector<int> stackHeight;        // per garage: vehicles still inside
  std::vector<ModelPoint> points;      // the holding points in point order
  int queuePosition = 0;               // passengers boarded so far
  std::vector<int> numbering;          // game number - 1 -> vehicle id, by first appearance

  // The game's number of vehicle `vehicle` (1-based), 0 while it has none.
  int TapNumber(int vehicle) const;
  // The part that decides the game's future (the numbering left out).
  std::string Key() const;
};

struct LevelModel {
  std::vector<ModelVehicle> vehicles;  // lot vehicles first (spawn order), then stacked ones
  std::vector<ModelGarage> garages;
  std::vector<int> passengers;         // colour identities, head first
  int pointCount = 5;
  int lotVehicleCount = 0;

  // The state after the board is built and the garages have released what they can.
  ModelState InitialState() const;
  // The state after tapping vehicle `tapNumber` (the game's number), or nothing if the tap is not legal.
  std::optional<ModelState> Apply(const ModelState& state, int tapNumber) const;
  // The same by vehicle id.
  std::optional<ModelState> ApplyVehicle(const ModelState& state, int vehicle) const;
  // The queue is empty and no vehicle is left on the lot or at a point, as the game wins.
  bool IsWon(const ModelState& state) const;
  // The head matches no waiting vehicle and every point holds one; or the queue is empty
  // while vehicles are left, which nobody comes to fill.
  bool IsLost(const ModelState& state) const;
  // The game numbers of the vehicles that can be tapped now.
  std::vector<int> LegalTaps(const ModelState& state) const;
  // The ids of the vehicles that can be tapped now.
  std::vector<int> LegalVehicles(const ModelState& state) const;
  // Whether vehicle `id` stands on the lot now (released, not tapped).
  bool IsPresent(const ModelState& state, int id) const;
  // Free to go: present, nothing present in its way, a point free.
  bool IsFree(const ModelState& state, int id) const;
  int FreePoints(const ModelState& state) const;

 private:
  void ReleaseGarages(ModelState& state) const;
  void Board(ModelState& state) const;
  bool Clear(const ModelState& state, const std::vector<int>& set, bool forEver) const;
};

// A fault of the built board: where in the level file ("VD[3]") and what.
using BoardProblem = LevelProblem;

// A quiet world holding the game's scene, the player's data in a scratch folder; the
// models of many levels can be built in it one after the other.
class ModelWorld {
 public:
  ModelWorld();
  ~ModelWorld();
  ModelWorld(const ModelWorld&) = delete;
  ModelWorld& operator=(const ModelWorld&) = delete;
  engine::World& Get() { return *world_; }

 private:
  engine::ScratchFolder dir_{"carpool-levels-", engine::ScratchFolder::Place::Memory};  // outlives the world
  std::unique_ptr<engine::World> world_;
};

// Builds the level in a quiet world of its own and reads the model off the board; on a
// malformed text returns an empty model and sets `error`. With `problems`, also lists
// vehicles that overlap each other or stand outside the lot.
LevelModel BuildLevelModel(std::string_view levelText, std::string* error, std::vector<BoardProblem>* problems = nullptr);
// The same in `world`, which holds the game's scene (a ModelWorld's); the board built there
// before is cleared first, as the game clears it between levels.
LevelModel BuildLevelModel(engine::World& world, std::string_view levelText, std::string* error,
                           std::vector<BoardProblem>* problems = nullptr);
// The same for a layout, which the level rules are not asked about (the generator reads the
// board of its pieces before it has a queue).
LevelModel BuildLevelModel(engine::World& world, const LevelLayout& layout, std::string* error,
                           std::vector<BoardProblem>* problems = nullptr);

}  // namespace carpool::tools
