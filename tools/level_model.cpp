#include "tools/level_model.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "app/board_session.h"
#include "app/scene.h"
#include "board/board_math.h"
#include "board/configuration/gameplay_data.h"
#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/garages/garage_obstacle.h"
#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace carpool::tools {
namespace {

// What a sweep runs into: vehicles by id, and whether something that never leaves is there.
struct SweepResult {
  std::vector<int> vehicles;
  bool forEver = false;
};

// Reads the board of a built world and runs the game's sweeps on it.
class BoardReader {
 public:
  BoardReader(engine::World& world, LevelMaker& maker) : world_(world), maker_(maker) {}

  // Every collider on the sweep's path, one by one: sweep, switch the hit off, sweep again.
  SweepResult Run(const BoxSweep& sweep) {
    SweepResult result;
    auto& physics = world_.Service<engine::PhysicsWorld>();
    std::vector<engine::BoxCollider*> switchedOff;
    for (int guard = 0; guard < 512; ++guard) {
      const auto hit = Cast(physics, sweep, maker_.gameplayData->layerMask);
      if (!hit) break;
      engine::BoxCollider* collider = hit->collider;
      BusMovement* bus = collider->GetNode().GetComponentInParent<BusMovement>();
      const auto known = bus ? ids_.find(bus) : ids_.end();
      if (known != ids_.end()) {
        if (std::find(result.vehicles.begin(), result.vehicles.end(), known->second) == result.vehicles.end())
          result.vehicles.push_back(known->second);
      } else {
        // A garage or anything else on the vehicle layers stays for good.
        result.forEver = true;
        break;
      }
      collider->SetEnabled(false);
      switchedOff.push_back(collider);
    }
    for (engine::BoxCollider* collider : switchedOff) collider->SetEnabled(true);
    return result;
  }

  // The clearance sweep of a garage while a vehicle of `type` is on top.
  static BoxSweep GarageSweep(const GarageObstacle& garage, int type) {
    return garage.ClearanceSweep(garage.ClearanceDistance(type));
  }

  // Puts a stacked vehicle where its garage releases it (or back inside).
  void Place(BusMovement& bus, const GarageObstacle& garage, bool out) {
    engine::Node& node = bus.GetNode();
    if (!out) {
      node.SetActive(false);
      node.SetLocalPosition(saved_[&bus]);
      return;
    }
    saved_[&bus] = node.LocalPosition();
    node.SetLocalPosition(garage.ReleaseLocalPosition(bus.TypeIdentity));
    node.SetActive(true);
  }

  std::unordered_map<BusMovement*, int> ids_;

 private:
  engine::World& world_;
  LevelMaker& maker_;
  std::unordered_map<BusMovement*, engine::Vec3> saved_;
};

// Adds `id` to `list` once.
void AddOnce(std::vector<int>& list, int id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Vehicles and garages that overlap each other, and vehicles outside the lot's boundaries.
void FindBoardProblems(engine::World& world, LevelMaker& maker, const LevelLayout& layout, std::vector<BoardProblem>& out) {
  // The record index of every piece on the board: lot vehicles and garages in file order.
  std::vector<int> vehicleRecords, garageRecords;
  for (size_t i = 0; i < layout.pieces.size(); ++i) (layout.pieces[i].isGarage ? garageRecords : vehicleRecords).push_back(static_cast<int>(i));
  std::unordered_map<const engine::BoxCollider*, int> record;
  std::vector<std::pair<engine::BoxCollider*, int>> pieces;
  const auto& lot = maker.ListOfVehicles();
  for (size_t i = 0; i < lot.size() && i < vehicleRecords.size(); ++i)
    if (BusMovement* bus = lot[i].Get(); bus && bus->rayCollider) pieces.push_back({bus->rayCollider, vehicleRecords[i]});
  const auto& garages = maker.Garages();
  for (size_t i = 0; i < garages.size() && i < garageRecords.size(); ++i)
    if (GarageObstacle* g = garages[i].Get(); g && g->rayCollider) pieces.push_back({g->rayCollider, garageRecords[i]});
  for (const auto& [collider, index] : pieces) record[collider] = index;

  auto& physics = world.Service<engine::PhysicsWorld>();
  for (const auto& [collider, index] : pieces) {
    for (engine::BoxCollider* other : physics.OverlapBox(collider->BoundsCenter(), collider->WorldHalfExtents(),
                                                         collider->GetNode().Rotation(), maker.gameplayData->layerMask)) {
      const auto it = record.find(other);
      if (it != record.end() && it->second > index)
        out.push_back({"VD[" + std::to_string(index) + "]", "overlaps VD[" + std::to_string(it->second) + "]"});
    }
  }
  const engine::Vec3 topLeft = maker.TopLeft(), topRight = maker.TopRight(), bottomLeft = maker.BottomLeft();
  for (size_t i = 0; i < lot.size() && i < vehicleRecords.size(); ++i) {
    BusMovement* bus = lot[i].Get();
    if (!bus) continue;
    const engine::Vec3 p = bus->GetNode().Position();
    if (p.x <= topLeft.x || p.x >= topRight.x || p.z <= bottomLeft.z || p.z >= topRight.z)
      out.push_back({"VD[" + std::to_string(vehicleRecords[i]) + "]", "stands outside the lot"});
  }
}

}  // namespace

std::string ModelState::Key() const {
  std::string key(gone.begin(), gone.end());
  for (int h : stackHeight) key.push_back(static_cast<char>(h));
  for (const ModelPoint& p : points) {
    key.push_back(static_cast<char>(p.vehicle + 1));
    key.push_back(static_cast<char>(p.seatsLeft));
  }
  key.push_back(static_cast<char>(queuePosition & 0xFF));
  key.push_back(static_cast<char>(queuePosition >> 8));
  return key;
}

int ModelState::TapNumber(int vehicle) const {
  const auto at = std::find(numbering.begin(), numbering.end(), vehicle);
  return at == numbering.end() ? 0 : static_cast<int>(at - numbering.begin()) + 1;
}

bool LevelModel::IsPresent(const ModelState& state, int id) const {
  const ModelVehicle& v = vehicles[id];
  return !state.gone[id] && (v.garage < 0 || v.stackIndex >= state.stackHeight[v.garage]);
}

bool LevelModel::Clear(const ModelState& state, const std::vector<int>& set, bool forEver) const {
  return !forEver && std::none_of(set.begin(), set.end(), [&](int b) { return IsPresent(state, b); });
}

int LevelModel::FreePoints(const ModelState& state) const {
  return static_cast<int>(std::count_if(state.points.begin(), state.points.end(), [](const ModelPoint& p) { return p.vehicle < 0; }));
}

bool LevelModel::IsFree(const ModelState& state, int id) const {
  return IsPresent(state, id) && Clear(state, vehicles[id].blockers, vehicles[id].blockedForEver);
}

void LevelModel::ReleaseGarages(ModelState& state) const {
  // Garages that are clear in the same moment all release; their vehicles are numbered in garage order.
  for (;;) {
    std::vector<int> wave;
    for (size_t g = 0; g < garages.size(); ++g) {
      const int h = state.stackHeight[g];
      if (h > 0 && Clear(state, garages[g].clearance[h - 1], garages[g].clearanceBlockedForEver[h - 1]))
        wave.push_back(static_cast<int>(g));
    }
    if (wave.empty()) return;
    for (int g : wave) {
      const int h = --state.stackHeight[g];
      state.numbering.push_back(garages[g].stack[h]);
    }
  }
}

void LevelModel::Board(ModelState& state) const {
  // The head boards the waiting vehicle of its colour with the fewest free seats, the earlier point on a tie.
  while (state.queuePosition < static_cast<int>(passengers.size())) {
    const int colour = passengers[state.queuePosition];
    ModelPoint* best = nullptr;
    for (ModelPoint& p : state.points)
      if (p.vehicle >= 0 && vehicles[p.vehicle].colour == colour && (!best || p.seatsLeft < best->seatsLeft)) best = &p;
    if (!best) return;
    ++state.queuePosition;
    if (--best->seatsLeft == 0) best->vehicle = -1;
  }
}

ModelState LevelModel::InitialState() const {
  ModelState state;
  state.gone.assign(vehicles.size(), 0);
  for (const ModelGarage& g : garages) state.stackHeight.push_back(static_cast<int>(g.stack.size()));
  state.points.assign(pointCount, ModelPoint{});
  for (int i = 0; i < lotVehicleCount; ++i) state.numbering.push_back(i);
  ReleaseGarages(state);
  return state;
}

std::optional<ModelState> LevelModel::ApplyVehicle(const ModelState& state, int vehicle) const {
  if (vehicle < 0 || vehicle >= static_cast<int>(vehicles.size()) || IsWon(state) || IsLost(state)) return std::nullopt;
  if (!IsFree(state, vehicle)) return std::nullopt;
  const auto point = std::find_if(state.points.begin(), state.points.end(), [](const ModelPoint& p) { return p.vehicle < 0; });
  if (point == state.points.end()) return std::nullopt;
  ModelState next = state;
  next.gone[vehicle] = 1;
  next.points[point - state.points.begin()] = {vehicle, vehicles[vehicle].seats};
  ReleaseGarages(next);
  Board(next);
  return next;
}

std::optional<ModelState> LevelModel::Apply(const ModelState& state, int tapNumber) const {
  if (tapNumber < 1 || tapNumber > static_cast<int>(state.numbering.size())) return std::nullopt;
  return ApplyVehicle(state, state.numbering[tapNumber - 1]);
}

bool LevelModel::IsWon(const ModelState& state) const {
  // As the game: the queue is empty and so is the board's list of vehicles, which holds every
  // vehicle on the lot or waiting at a point (a garage's stack joins it as it is released).
  if (state.queuePosition < static_cast<int>(passengers.size())) return false;
  if (std::any_of(state.points.begin(), state.points.end(), [](const ModelPoint& p) { return p.vehicle >= 0; })) return false;
  for (size_t id = 0; id < vehicles.size(); ++id)
    if (IsPresent(state, static_cast<int>(id))) return false;
  return true;
}

bool LevelModel::IsLost(const ModelState& state) const {
  if (IsWon(state)) return false;
  // Nobody is left to fill what still stands: it never leaves, and the level never ends.
  if (state.queuePosition >= static_cast<int>(passengers.size())) return true;
  if (FreePoints(state) > 0) return false;
  const int colour = passengers[state.queuePosition];
  return std::none_of(state.points.begin(), state.points.end(), [&](const ModelPoint& p) { return vehicles[p.vehicle].colour == colour; });
}

std::vector<int> LevelModel::LegalVehicles(const ModelState& state) const {
  std::vector<int> out;
  if (IsWon(state) || IsLost(state) || FreePoints(state) == 0) return out;
  for (int id : state.numbering)
    if (IsFree(state, id)) out.push_back(id);
  return out;
}

std::vector<int> LevelModel::LegalTaps(const ModelState& state) const {
  std::vector<int> out;
  for (int id : LegalVehicles(state)) out.push_back(state.TapNumber(id));
  return out;
}

ModelWorld::ModelWorld() : world_(std::make_unique<engine::World>(engine::WorldOptions{.seed = 1, .logToStderr = false})) {
  SceneSetup setup{ResolveAssetsFolder({}), dir_.Path()};
  setup.durability = engine::Durability::Scratch;
  BuildGameScene(*world_, setup);
}

ModelWorld::~ModelWorld() = default;

LevelModel BuildLevelModel(std::string_view levelText, std::string* error, std::vector<BoardProblem>* problems) {
  ModelWorld world;
  return BuildLevelModel(world.Get(), levelText, error, problems);
}

LevelModel BuildLevelModel(engine::World& world, std::string_view levelText, std::string* error,
                           std::vector<BoardProblem>* problems) {
  LevelLayout layout;
  try {
    layout = ReadLevelText(levelText);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return {};
  }
  return BuildLevelModel(world, layout, error, problems);
}

LevelModel BuildLevelModel(engine::World& world, const LevelLayout& layout, std::string* error,
                           std::vector<BoardProblem>* problems) {
  LevelMaker& maker = world.Require<LevelMaker>();
  // An earlier board goes first, as the game clears one between levels (a scene not yet
  // started has none); a frame after that lets the world drop what it kept of the old board.
  if (world.Time().frameCount > 0) {
    maker.ResetAll();
    world.FlushDestroyed();
    world.Step(1.0f / 60.0f);
  }
  LevelModel model;
  {
    BoardSession session(world);
    try {
      session.Build(layout);
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      return {};
    }
  }
  BoardReader reader(world, maker);

  // Ids: the lot's vehicles in spawn order, then every garage's stack bottom to top.
  std::vector<BusMovement*> buses;
  for (const auto& h : maker.BoardOrder()) buses.push_back(h.Get());
  model.lotVehicleCount = static_cast<int>(buses.size());
  std::vector<GarageObstacle*> garages;
  for (const auto& h : maker.Garages()) garages.push_back(h.Get());
  for (size_t g = 0; g < garages.size(); ++g) {
    ModelGarage garage;
    for (size_t k = 0; k < garages[g]->StackOfBusses().size(); ++k) {
      garage.stack.push_back(static_cast<int>(buses.size()));
      buses.push_back(garages[g]->StackOfBusses()[k]);
    }
    model.garages.push_back(std::move(garage));
  }
  for (size_t i = 0; i < buses.size(); ++i) {
    reader.ids_[buses[i]] = static_cast<int>(i);
    ModelVehicle v;
    v.colour = buses[i]->identity;
    v.seats = buses[i]->TotalSeats();
    v.type = buses[i]->TypeIdentity;
    model.vehicles.push_back(v);
  }
  for (size_t g = 0; g < model.garages.size(); ++g)
    for (size_t k = 0; k < model.garages[g].stack.size(); ++k) {
      model.vehicles[model.garages[g].stack[k]].garage = static_cast<int>(g);
      model.vehicles[model.garages[g].stack[k]].stackIndex = static_cast<int>(k);
    }

  // The stacked vehicles of `candidates` in `sweep`, in id order, each placed where its garage
  // releases it. One run with all of them placed finds each one that lies before anything
  // that stays for good, as a run with it alone would.
  auto stackedHits = [&](const BoxSweep& sweep, const std::vector<int>& candidates) {
    std::vector<int> hits;
    if (candidates.empty()) return hits;
    for (int w : candidates) reader.Place(*buses[w], *garages[model.vehicles[w].garage], true);
    const SweepResult r = reader.Run(sweep);
    for (int w : candidates) {
      reader.Place(*buses[w], *garages[model.vehicles[w].garage], false);
      if (std::find(r.vehicles.begin(), r.vehicles.end(), w) != r.vehicles.end()) hits.push_back(w);
    }
    return hits;
  };

  // Blocker sets: where a lot vehicle stands, or where a stacked one is released.
  for (size_t i = 0; i < buses.size(); ++i) {
    ModelVehicle& v = model.vehicles[i];
    BusMovement& bus = *buses[i];
    if (v.garage >= 0) reader.Place(bus, *garages[v.garage], true);
    if (!bus.rayCollider) {
      v.blockedForEver = true;
    } else {
      const BoxSweep sweep = bus.WayOutSweep();
      const SweepResult base = reader.Run(sweep);
      v.blockers = base.vehicles;
      v.blockedForEver = base.forEver;
      if (!v.blockedForEver) {
        std::vector<int> others;  // stacked in other garages
        for (int w = model.lotVehicleCount; w < static_cast<int>(buses.size()); ++w)
          if (model.vehicles[w].garage != v.garage) others.push_back(w);
        for (int w : stackedHits(sweep, others)) AddOnce(v.blockers, w);
      }
    }
    if (v.garage >= 0) reader.Place(bus, *garages[v.garage], false);
  }

  // Clearance sets: what stands in front of a garage's mouth while stack[k] is on top.
  for (size_t g = 0; g < model.garages.size(); ++g) {
    ModelGarage& garage = model.garages[g];
    for (size_t k = 0; k < garage.stack.size(); ++k) {
      std::vector<int> set;
      bool forEver = !garages[g]->rayCollider;
      if (!forEver) {
        const BoxSweep sweep = BoardReader::GarageSweep(*garages[g], model.vehicles[garage.stack[k]].type);
        const SweepResult base = reader.Run(sweep);
        set = base.vehicles;
        forEver = base.forEver;
        if (!forEver) {
          std::vector<int> out;  // stacked vehicles not inside this garage while stack[k] is on top
          for (int w = model.lotVehicleCount; w < static_cast<int>(buses.size()); ++w) {
            const ModelVehicle& mw = model.vehicles[w];
            if (mw.garage != static_cast<int>(g) || mw.stackIndex > static_cast<int>(k)) out.push_back(w);
          }
          for (int w : stackedHits(sweep, out)) AddOnce(set, w);
        }
      }
      garage.clearance.push_back(std::move(set));
      garage.clearanceBlockedForEver.push_back(forEver);
    }
  }

  if (problems) FindBoardProblems(world, maker, layout, *problems);
  model.pointCount = static_cast<int>(world.Require<ExitArea>().points.size());
  for (Passenger* p : world.Require<PassengerController>().AllPassengers()) model.passengers.push_back(p->identity);
  return model;
}

}  // namespace carpool::tools
