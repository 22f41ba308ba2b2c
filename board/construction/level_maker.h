#pragma once
// Turns a level text into a playable board: environment, vehicles and garages, the
// passenger queue, the board's viewing pose and the lot's boundary markers. It owns
// the vehicles on the board, moves them every frame, and tears the board down.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/difficulty/color_merge.h"
#include "board/difficulty/remap_level.h"
#include "board/level_file/level_data.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "frame/level_progression/level_board.h"
#include "frame/managers/singleton.h"

namespace carpool {

class BusMovement;
class CameraController;
class ExitArea;
class GameplayData;
class GarageObstacle;

struct LayeredVehicles {
  std::vector<BusMovement*> layer;
};

class LevelMaker : public Singleton<LevelMaker>, public LevelBoard {
 public:
  using Singleton::Singleton;

  // Scene-set.
  GameplayData* gameplayData = nullptr;
  int environmentIndex = 0;  // the scenery around the lot; the car collection's garage picks it
  ExitArea* exitArea = nullptr;
  CameraController* cameraController = nullptr;
  engine::Node* levelParent = nullptr;
  engine::Vec3 parentMidPointPos{0, 0, -8.5f};
  engine::Vec3 parentMidPointRot{0, -45, 0};
  engine::Vec3 levelParentScale{0.85f, 0.85f, 0.85f};
  engine::Node* spawnedParent = nullptr;
  engine::Node* topLeft = nullptr;
  engine::Node* topRight = nullptr;
  engine::Node* bottomLeft = nullptr;
  engine::Node* bottomRight = nullptr;
  float parkingLotArea = 10;
  float rightBoundaryOffset = 1;

  engine::Node* bussesParent = nullptr;
  bool isEditorLevel = false;
  RemapLevel remapLevel;

  // Builds the board of a level the player plays: a text that breaks a level rule throws
  // LevelFormatError before the old board is touched; from level 2 on the built board may
  // merge colours for a player who keeps failing.
  void GenerateLevel(std::string_view jsonStringData) override;
  // Builds the board of a layout as it stands, never merged: level texts reach it through the
  // rules above; the level tools and the board's own tests also build boards that are no whole
  // level.
  void GenerateLevel(const LevelLayout& layout);
  void SetEnvironment();
  const std::vector<engine::Handle<BusMovement>>& ListOfVehicles() const { return _listOfVehicles; }
  const std::vector<engine::Handle<GarageObstacle>>& Garages() const { return _listOfGarages; }
  engine::Vec3 TopLeft() const;
  engine::Vec3 TopRight() const;
  engine::Vec3 BottomLeft() const;
  bool IsLevelComplete() const { return _listOfVehicles.empty(); }
  void AddInBussesList(BusMovement* movement);
  void RemoveBussList(BusMovement* movement);
  std::vector<LayeredVehicles> GetLayeredBuses(int sortAmount);
  // A won level: the merge bookkeeping starts afresh and the board is cleared.
  void LevelCompleted() override;
  // The player gave up after a fail: a long attempt counts as a big fail; the board stays
  // until the screen returns to the menu.
  void LevelFailed() { remapLevel.RemapCheck(GetWorld()); }
  // Leaving a level from the pause menu: the same check, then the board goes.
  void ExitGameFromLevel() override;
  void RemapCheck() override { remapLevel.RemapCheck(GetWorld()); }
  void AddBigFail() { remapLevel.AddBigFail(GetWorld()); }
  // Merges `skipColorsAmount` colours of the board just built into others: its vehicles, those
  // still in garages and its passengers. Nothing when the board has no more colours than that.
  void RemapAndUpdateVehicleColors(int skipColorsAmount);
  // The merges the last built board made (none when it merged nothing), in the order made.
  const std::vector<ColorMerge>& LastColorMerges() const { return lastMerges_; }
  void ResetLevelData();
  void ResetAll() override;
  // A file is found for the level and it keeps the level rules (the first broken one is logged).
  bool HasLevelFile(int level) const override;
  std::string LevelFileText(int level) const override;
  void OpenNextVideoSpace() override;
  std::string GetColorOrder() const;
  void PrintUniqueColors() const;

  // Every vehicle that has been on this board, in order of first appearance: the lot's
  // vehicles in spawn order, then garage vehicles as they are released.
  const std::vector<engine::Handle<BusMovement>>& BoardOrder() const { return boardOrder_; }
  // No vehicle driving or bumping, no passenger walking, no garage releasing, the queue not filling.
  bool IsBoardIdle();

  void Update(float deltaTime) override;

 protected:
  void OnInit() override;

 private:
  void MakeLevel(const LevelLayout& layout, int level);
  BusMovement* SpawnBus(VehicleType vehicleType, const engine::Vec3& pos, const engine::Quat& rotation, int colorId,
                        bool fromCustomModels);
  void SpawnGarage(const std::vector<int>& vehicleTypes, const engine::Vec3& pos, const engine::Quat& rotation,
                   const std::vector<int>& colors);
  void SetVehicleBoundary(const engine::Vec3& midPoint);

  engine::Node* _currentEnvironment = nullptr;
  std::vector<engine::Handle<BusMovement>> _listOfVehicles;
  std::vector<engine::Handle<GarageObstacle>> _listOfGarages;
  std::vector<engine::Handle<BusMovement>> boardOrder_;
  // The vehicles of the two lists above by address, so that adding one needs no search. An
  // entry whose vehicle is gone does not count: a new vehicle may come back at its address.
  using VehicleIndex = std::unordered_map<const BusMovement*, engine::Handle<BusMovement>>;
  VehicleIndex listed_;
  VehicleIndex ordered_;
  engine::Vec3 _defaultParentPosition{0, 0, 0};
  std::vector<ColorMerge> lastMerges_;
};

}  // namespace carpool
