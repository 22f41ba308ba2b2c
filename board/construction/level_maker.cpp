/*
 * Builds a board from a level text or a ready layout, updates its vehicles each frame and clears
 * it again. A text is checked first, then the scenery and pieces are spawned, the board is posed
 * and the load events are raised, and lastly colours may be merged. Lot vehicles are held by
 * handle in a current list and in a lasting order of appearance, each with an index by address.
 * ResetLevelData empties these between boards, while the scenery stays until ResetAll or the next
 * environment replaces it.
 */
#include "board/construction/level_maker.h"

#include <algorithm>
#include <set>

#include "board/configuration/custom_level.h"
#include "board/configuration/gameplay_data.h"
#include "board/construction/camera_controller.h"
#include "board/exit_area/exit_area.h"
#include "board/level_file/level_lookup.h"
#include "board/level_file/level_rules.h"
#include "board/garages/garage_obstacle.h"
#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "frame/managers/actions.h"
#include "frame/managers/remote_config_manager.h"
#include "persistence/save_record/save_data.h"

namespace carpool {
void LevelMaker::OnInit() {
  RegisterUpdate(engine::UpdateOrder::VehicleMovement);
  // Remembered before any build moves the parent, since GenerateLevel puts it back here before
  // spawning.
  if (levelParent) _defaultParentPosition = levelParent->Position();
  // Its own sequence from the world's seed: the same seed gives the same rolls.
  remapLevel.Seed(GetWorld().Seed() ^ 0x5EED7A11u);
}

engine::Vec3 LevelMaker::TopLeft() const { return topLeft ? topLeft->Position() : engine::Vec3(0); }
engine::Vec3 LevelMaker::TopRight() const { return topRight ? topRight->Position() : engine::Vec3(0); }
engine::Vec3 LevelMaker::BottomLeft() const { return bottomLeft ? bottomLeft->Position() : engine::Vec3(0); }

void LevelMaker::GenerateLevel(std::string_view jsonStringData) {
  engine::World& world = GetWorld();
  // A text that breaks a level rule is refused before anything of the old board is touched.
  const LevelLayout layout = ReadLevelText(jsonStringData);
  // Without a difficulty record the tuning of the last build stays.
  if (const auto* remote = world.Instance<RemoteConfigManager>())
    remapLevel.InitData(world, remote->gameDifficulty);
  else
    world.GetLog().Warning("The difficulty tuning stays as it was: the scene has no RemoteConfigManager");
  const int level = SaveData::Instance(world).CurrentMajorLevel;
  GenerateLevel(layout);
  // Merging needs the finished board, as it recolours vehicles, garages and passengers that
  // already exist. Level 1 is left out.
  if (level > 1) RemapAndUpdateVehicleColors(remapLevel.OnLevelLoad(world));
}

// Spawns into the vehicle and garage lists without emptying them; ResetLevelData does that, so it
// belongs between two boards.
void LevelMaker::GenerateLevel(const LevelLayout& layout) {
  engine::World& world = GetWorld();
  SaveData& save = SaveData::Instance(world);
  const int level = save.CurrentMajorLevel;
  remapLevel.ForgetAttempt();
  lastMerges_.clear();
  CustomLevelData* custom = gameplayData->customLevel;
  // The hand-placed board is used for level 1 alone, and then the layout's pieces and passengers
  // are ignored.
  isEditorLevel = level == 1 && custom && custom->HasVehiclesPosRot();

  // A level reached by winning the one before shows the default colours; every other start a new permutation.
  if (level == save.LastCompletedLevel) {
    // Clearing the mark limits the default colours to one build: starting the same level again
    // takes the other branch until the mark is set anew.
    save.LastCompletedLevel = 0;
    gameplayData->RemapDefaultColors(true, world.Rand());
  } else {
    gameplayData->RemapDefaultColors(false, world.Rand());
  }
  // Pieces are spawned while levelParent has unit scale, its default position and no rotation. The
  // viewing pose follows after MakeLevel, so that whatever hangs below the parent takes it on as a
  // whole.
  levelParent->SetLocalScale({1, 1, 1});
  // Drops the old board's click handlers. It has to come before MakeLevel, or handlers added
  // during spawning would be lost too.
  world.Service<Actions>().OnObjectClicked.Clear();
  SetEnvironment();
  levelParent->SetPosition(_defaultParentPosition);
  levelParent->SetRotation(engine::IdentityQuat());
  bussesParent = world.CreateNode("-----Buses-----", spawnedParent);
  bussesParent->SetLocalPosition({0, 0, 0});

  MakeLevel(layout, level);

  // Hand-placed vehicles are spawned at the positions of their own nodes, so that board keeps the
  // neutral pose and its boundary markers are not moved.
  if (!isEditorLevel) {
    levelParent->SetPosition(parentMidPointPos);
    levelParent->SetRotation(engine::EulerDegrees(parentMidPointRot));
    levelParent->SetLocalScale(levelParentScale);
    SetVehicleBoundary(levelParent->Position());
  }
  world.Service<Actions>().StartLoading.Raise(false);
  // Raised once everything is spawned and posed. Colour merging comes later, in the text overload,
  // so listeners run here while the board still has its unmerged colours.
  world.Service<Actions>().OnLevelLoad.Raise();
}

// Fills the board from one of three sources: the hand-placed vehicles, the layout with the custom
// level's vehicle types, colours and passengers laid over it, or the plain layout.
void LevelMaker::MakeLevel(const LevelLayout& layout, int level) {
  CustomLevelData* custom = gameplayData->customLevel;
  PassengerController* queue = exitArea ? exitArea->GetPassengerController() : nullptr;
  std::vector<int> passengers;

  if (isEditorLevel) {
    for (EditorVehicle* v : custom->vehiclesPosRot)
      SpawnBus(v->vehicleType, v->GetNode().Position(), v->GetNode().Rotation(), IdentityOf(v->vehicleColor), true);
    for (Colors c : custom->passengers) passengers.push_back(IdentityOf(c));
    if (queue) queue->SpawnPassengers(passengers);
    return;
  }
  const bool overrides = level == 1 && custom;
  for (size_t i = 0; i < layout.pieces.size(); ++i) {
    const LevelPiece& piece = layout.pieces[i];
    if (piece.isGarage) {
      SpawnGarage(piece.garageTypes, piece.position, piece.rotation, piece.garageIdentities);
    } else if (overrides && i < custom->vehicleColorType.size()) {
      // The entry is found by piece index, and garages count too. With two entries and the pieces
      // vehicle, garage, vehicle, the first vehicle takes entry 0, entry 1 goes unused and the
      // last vehicle keeps its layout values.
      const CustomLevel& o = custom->vehicleColorType[i];
      SpawnBus(o.vehicleType, piece.position, piece.rotation, IdentityOf(o.vehicleColor), false);
    } else {
      SpawnBus(piece.type, piece.position, piece.rotation, piece.identity, false);
    }
  }
  // The custom passengers replace the layout's list entirely; the two are not mixed.
  if (overrides)
    for (Colors c : custom->passengers) passengers.push_back(IdentityOf(c));
  else
    passengers = layout.passengers;
  if (queue) queue->SpawnPassengers(passengers);
}

// Returns null, after logging, when the chosen model list has nothing for the type; the other
// pieces are still spawned.
BusMovement* LevelMaker::SpawnBus(VehicleType vehicleType, const engine::Vec3& pos, const engine::Quat& rotation,
                                  int colorId, bool fromCustomModels) {
  // An empty custom model list falls back to the regular models.
  const auto& models = fromCustomModels && !gameplayData->cpiVehiclesModels.empty() ? gameplayData->cpiVehiclesModels
                                                                                     : gameplayData->vehiclesModels;
  const int type = static_cast<int>(vehicleType);
  if (type < 0 || type >= static_cast<int>(models.size())) {
    GetWorld().GetLog().Error("No vehicle model for type " + std::to_string(type));
    return nullptr;
  }
  engine::Node* node = engine::Instantiate(GetWorld(), models[type], bussesParent, pos, rotation);
  auto* bus = node->GetComponent<BusMovement>();
  bus->OnSpawn(colorId);
  AddInBussesList(bus);
  // The number is the list size after adding, so on an empty board the first vehicle's name starts
  // with "1 ". Naming before AddInBussesList would start at 0.
  node->SetName(std::to_string(_listOfVehicles.size()) + " " + node->Name());
  return bus;
}

void LevelMaker::SpawnGarage(const std::vector<int>& vehicleTypes, const engine::Vec3& pos, const engine::Quat& rotation,
                             const std::vector<int>& colors) {
  engine::Node* node = engine::Instantiate(GetWorld(), gameplayData->garageObstacle, nullptr, pos, rotation);
  auto* garage = node->GetComponent<GarageObstacle>();
  // The types and colours are handed over before Init is called.
  garage->OnSpawn(vehicleTypes, colors);
  garage->Init();
  _listOfGarages.emplace_back(garage);
}

// Sets the four corner markers around midPoint, and does nothing unless all four are there. With
// an area of 10 and an offset of 1, local x runs from -10 to 9 and local z from 0 to -10.
void LevelMaker::SetVehicleBoundary(const engine::Vec3& midPoint) {
  if (!topLeft || !topRight || !bottomLeft || !bottomRight) return;
  const float a = parkingLotArea, b = rightBoundaryOffset;
  // Read before the markers' parent moves, because the top markers are put back on this world z at
  // the end.
  const float z0 = topLeft->Position().z;
  if (engine::Node* markers = topLeft->Parent()) markers->SetPosition(midPoint);
  topLeft->SetLocalPosition({-a, 0, 0});
  topRight->SetLocalPosition({a - b, 0, 0});
  bottomLeft->SetLocalPosition({-a, 0, -a});
  bottomRight->SetLocalPosition({a - b, 0, -a});
  // Keeps the x that came from the parent's new pose but forces world y to 0 and z to its earlier
  // value, so the top edge does not shift in depth with the lot.
  for (engine::Node* top : {topLeft, topRight}) top->SetPosition({top->Position().x, 0, z0});
}

void LevelMaker::SetEnvironment() {
  if (gameplayData->useSceneEnvironment) return;
  const engine::Prefab* environment = gameplayData->GetEnvironment(environmentIndex);
  // With no environment configured, the current one stays in place.
  if (!environment) return;
  // One environment at a time: a board built without a full reset replaces the old one.
  if (_currentEnvironment) _currentEnvironment->Destroy();
  _currentEnvironment = engine::Instantiate(GetWorld(), *environment, nullptr);
}

namespace {

// Whether the index holds `bus` itself, alive.
template <class Index>
bool Holds(const Index& index, const BusMovement* bus) {
  auto it = index.find(bus);
  return it != index.end() && it->second.Get() == bus;
}

}  // namespace

// Adding a listed vehicle again does nothing. One that was removed and comes back rejoins the
// current list but keeps its first place in boardOrder_.
void LevelMaker::AddInBussesList(BusMovement* movement) {
  if (!movement || Holds(listed_, movement)) return;
  _listOfVehicles.emplace_back(movement);
  listed_[movement] = movement;
  if (Holds(ordered_, movement)) return;
  boardOrder_.emplace_back(movement);
  ordered_[movement] = movement;
}

void LevelMaker::RemoveBussList(BusMovement* movement) {
  // Dead handles are swept out in the same pass; otherwise they would keep IsLevelComplete from
  // becoming true.
  std::erase_if(_listOfVehicles, [&](auto& h) { return h.Get() == movement || !h; });
  // The entry in ordered_ stays on purpose, since BoardOrder also covers vehicles that have left.
  listed_.erase(movement);
}

void LevelMaker::Update(float) {
  // A vehicle that drives off during the pass leaves the list; the others keep moving.
  const std::vector<engine::Handle<BusMovement>> snapshot = _listOfVehicles;
  // A vehicle that died earlier in this pass is skipped, and one added during it gets its first
  // update in the next frame.
  for (const auto& h : snapshot)
    if (BusMovement* bus = h.Get(); bus && !bus->GetNode().IsBeingDestroyed()) bus->CustomUpdate();
}

// Peels the lot into layers: the vehicles that can go now, then those that can go once these are
// out of the way, until the seats reach sortAmount. If two vehicles with 4 and 6 seats are free
// and one with 8 opens up behind them, a sortAmount of 10 gives one layer and 12 gives two, with
// 18 seats. Layers are taken whole, so the total may overshoot.
std::vector<LayeredVehicles> LevelMaker::GetLayeredBuses(int sortAmount) {
  std::vector<BusMovement*> remaining;
  for (auto& h : _listOfVehicles)
    if (BusMovement* b = h.Get()) remaining.push_back(b);
  std::vector<LayeredVehicles> layers;
  int total = 0;
  while (total < sortAmount) {
    LayeredVehicles layer;
    for (BusMovement* bus : remaining)
      if (!bus->IsClicked && bus->IsActivated(false)) layer.layer.push_back(bus);
    // Without this stop the loop would never end when no remaining vehicle qualifies and the total
    // is still short.
    if (layer.layer.empty()) break;
    for (BusMovement* bus : layer.layer) total += bus->RemainingSeats();
    GetWorld().GetLog().Info("Layer no:  " + std::to_string(layers.size()) + "  layerVehicles   " +
                             std::to_string(layer.layer.size()) + "  gotAmount  " + std::to_string(total));
    // Switched off after the whole layer has been gathered, so its members are all judged against
    // the same board. This is also what lets the next round find new vehicles.
    for (BusMovement* bus : layer.layer) bus->Activate(false);
    std::erase_if(remaining, [&](BusMovement* b) {
      return std::find(layer.layer.begin(), layer.layer.end(), b) != layer.layer.end();
    });
    layers.push_back(std::move(layer));
  }
  // Undoes the temporary switching off; the search must not leave vehicles inactive on the live
  // board.
  for (auto& layer : layers)
    for (BusMovement* bus : layer.layer) bus->Activate(true);
  return layers;
}

void LevelMaker::ResetLevelData() {
  remapLevel.ForgetAttempt();
  // Every vehicle of the level goes with it, also one hanging elsewhere (under the VIP
  // helicopter): it must not outlive the lot it would be set down on.
  for (auto& h : _listOfVehicles)
    if (BusMovement* bus = h.Get(); bus && bus->GetNode().Parent() != bussesParent) bus->GetNode().Destroy();
  // Cleared after the loop above, which needs the list to find vehicles hanging outside
  // bussesParent.
  _listOfVehicles.clear();
  _listOfGarages.clear();
  boardOrder_.clear();
  listed_.clear();
  ordered_.clear();
  // Takes the vehicles still below it along. The pointer is nulled next so that a second reset
  // does not destroy the node again.
  if (bussesParent) bussesParent->Destroy();
  bussesParent = nullptr;
  if (exitArea) exitArea->ResetExitArea();
  // Raised after the lists are empty and the exit area is reset, so listeners find no vehicles on
  // the board.
  GetWorld().Service<Actions>().OnExitLevel.Raise();
  if (spawnedParent && spawnedParent->ChildCount() >= 2) {
    GetWorld().GetLog().Info("ExtraObjectsInLevelParent " + std::to_string(spawnedParent->ChildCount()));
    // Runs from the last child to the first, so the indexes still to come stay valid even if
    // destroying a child shortens the list.
    for (size_t i = spawnedParent->ChildCount(); i-- > 0;) spawnedParent->Child(i)->Destroy();
  }
}

void LevelMaker::LevelCompleted() {
  // Must come before the reset, which calls ForgetAttempt on the same object. The scenery and the
  // camera are left as they are.
  remapLevel.OnLevelCompleted(GetWorld());
  ResetLevelData();
}

void LevelMaker::ExitGameFromLevel() {
  // The check runs first for the same reason: ResetAll goes through ResetLevelData and so forgets
  // the attempt.
  remapLevel.RemapCheck(GetWorld());
  ResetAll();
}

void LevelMaker::RemapAndUpdateVehicleColors(int skipColorsAmount) {
  if (skipColorsAmount <= 0) return;
  // Every vehicle of the board: the lot's, then each garage's from its top vehicle down.
  std::vector<BusMovement*> vehicles;
  for (auto& h : _listOfVehicles)
    if (BusMovement* b = h.Get()) vehicles.push_back(b);
  // Vehicles still inside a garage are gathered separately, because the lot's list need not hold
  // them yet.
  for (auto& g : _listOfGarages)
    if (GarageObstacle* garage = g.Get())
      for (auto it = garage->StackOfBusses().rbegin(); it != garage->StackOfBusses().rend(); ++it) vehicles.push_back(*it);
  // Keeps the order of first appearance: identities 2, 0, 2, 1 give 2, 0, 1. The merge plan
  // receives them in this order.
  std::vector<int> distinct;
  for (BusMovement* b : vehicles)
    if (std::find(distinct.begin(), distinct.end(), b->identity) == distinct.end()) distinct.push_back(b->identity);
  const std::vector<ColorMerge> merges = PlanColorMerges(distinct, skipColorsAmount);
  if (merges.empty()) return;
  engine::Log& log = GetWorld().GetLog();
  log.Info("skipColorsAmount " + std::to_string(skipColorsAmount));
  log.Info("order: " + GetColorOrder());
  PassengerController* queue = exitArea ? exitArea->GetPassengerController() : nullptr;
  std::string targets;
  // Merges are applied one after another, so they can chain: after 3 to 1 and then 1 to 0, a
  // garage colour of 3 ends as 0.
  for (const ColorMerge& m : merges) {
    for (BusMovement* b : vehicles)
      if (b->identity == m.from) b->UpdateDefaultColorWithIdentity(m.to);
    for (auto& g : _listOfGarages)
      if (GarageObstacle* garage = g.Get()) std::replace(garage->vehicleColors.begin(), garage->vehicleColors.end(), m.from, m.to);
    // The queue has to follow each merge, or passengers would keep a colour that no vehicle has
    // any more.
    if (queue) queue->RemapPassengers(m.from, m.to);
    targets += "," + std::to_string(m.to);
  }
  log.Info("order after remap: " + GetColorOrder() + targets);
  // Stored when merges were really applied; the early returns leave the list as GenerateLevel
  // emptied it.
  lastMerges_ = merges;
}

void LevelMaker::ResetAll() {
  ResetLevelData();
  if (_currentEnvironment) _currentEnvironment->Destroy();
  // SetEnvironment destroys whatever this points to, so it must not keep the destroyed node.
  _currentEnvironment = nullptr;
  if (cameraController) cameraController->ResetCamera();
}

std::string LevelMaker::GetColorOrder() const {
#ifdef NDEBUG
  // Builds with NDEBUG skip the search, so the order in the merge log lines is blank there.
  return {};
#else
  std::vector<int> seen;
  for (auto& h : _listOfVehicles)
    if (BusMovement* b = h.Get(); b && std::find(seen.begin(), seen.end(), b->identity) == seen.end()) seen.push_back(b->identity);
  std::string text;
  // Joins without a leading comma: 2, 0, 1 becomes "2, 0, 1".
  for (size_t i = 0; i < seen.size(); ++i) text += (i ? ", " : "") + std::to_string(seen[i]);
  return text;
#endif
}

void LevelMaker::PrintUniqueColors() const {
  // Counts identities among the lot's listed vehicles; those waiting in garages are not included.
  std::set<int> unique;
  for (auto& h : _listOfVehicles)
    if (BusMovement* b = h.Get()) unique.insert(b->identity);
  GetWorld().GetLog().Info("UniqueColors " + std::to_string(unique.size()));
}

bool LevelMaker::IsBoardIdle() {
  for (auto& h : _listOfVehicles)
    if (BusMovement* b = h.Get(); b && b->IsBusy()) return false;
  // A garage that could release a vehicle also counts as busy, so the board is not called idle in
  // the gap between two releases.
  for (auto& g : _listOfGarages)
    if (GarageObstacle* garage = g.Get(); garage && (garage->IsReleasing() || garage->CanSpawnBus())) return false;
  if (exitArea)
    if (PassengerController* queue = exitArea->GetPassengerController(); queue && (queue->IsFilling() || queue->AnyPassengerWalking()))
      return false;
  return true;
}

bool LevelMaker::HasLevelFile(int level) const {
  // Tested first, so the text is not loaded and checked for a level that has no directory.
  if (!IfLevelDirectoryAvailable(GetWorld(), level)) return false;
  // A damaged file is as good as none: the level is not offered.
  const std::vector<LevelProblem> problems = CheckLevelRules(LoadLevelText(GetWorld(), level));
  if (problems.empty()) return true;
  GetWorld().GetLog().Error(LevelPartialName(level) + ": " + problems.front().Text());
  return false;
}

std::string LevelMaker::LevelFileText(int level) const { return LoadLevelText(GetWorld(), level); }

void LevelMaker::OpenNextVideoSpace() {
  // Without an exit area or an available video space the call does nothing.
  if (exitArea && exitArea->IsVideoSpaceAvailable()) exitArea->GetVideoSpace();
}

}  // namespace carpool
