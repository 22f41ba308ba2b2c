/*
 * Turns won levels into unlocked cars and keeps the garage on screen in step with the board's
 * scenery. Two kinds of stored number hold the progress: the index of the garage in progress and a
 * car count for each garage. LevelComplete advances them and raises the events, while the getters
 * fit them to the loaded content. The garage shown lives in memory alone, so browsing leaves the
 * progress untouched.
 */
#include "collection_shop/cars/car_collection_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "board/construction/level_maker.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "frame/managers/state_events.h"
#include "services/notices/notices.h"

namespace carpool {

// These names end the stored keys, so changing one orphans the progress players already have.
const char* KeyName(DataKeysValidator key) { return key == DataKeysValidator::CurrentLevel ? "CurrentLevel" : "Completed"; }

// Goes through Show and not Browse, so the first garage is set without raising GarageShown.
void CarCollectionManager::OnInit() { Show(GarageInProgress()); }

// A missing record reads as 0, which puts a new player in garage 0 with no cars.
int CarCollectionManager::GetPrefsData(const std::string& prefKey, DataKeysValidator validator) const {
  return GetWorld().Service<engine::Storage>().Prefs().GetInt(prefKey + KeyName(validator), 0);
}

void CarCollectionManager::SetPrefsData(const std::string& prefKey, DataKeysValidator validator, int key) {
  GetWorld().Service<engine::Storage>().Prefs().SetInt(prefKey + KeyName(validator), key);
}

bool CarCollectionManager::GetPrefsConvertedData(const std::string& prefKey, DataKeysValidator validator) const {
  return GetPrefsData(prefKey, validator) != 0;
}

int CarCollectionManager::GarageInProgress() const {
  // A record past the list (the content shrank) stays on the last garage.
  const int stored = GetPrefsData(_garageKey, DataKeysValidator::Completed);
  // The empty list is handled first because std::clamp needs an upper bound no lower than 0. With
  // 3 garages, a stored 5 gives 2.
  return GarageCount() == 0 ? 0 : std::clamp(stored, 0, GarageCount() - 1);
}

int CarCollectionManager::CurrentVehicle() const { return GetPrefsData(GarageKey(GarageInProgress()), DataKeysValidator::CurrentLevel); }

const Garages* CarCollectionManager::GarageAt(int garage) const {
  if (garage < 0 || garage >= GarageCount()) return nullptr;
  return &collectionData.garages[static_cast<size_t>(garage)];
}

int CarCollectionManager::ShownCars(int garage) const {
  const Garages* data = GarageAt(garage);
  if (!data) return 0;
  // The last garage's count goes on rising after it is full: 7 stored for 6 cars shows 6.
  return std::clamp(GetPrefsData(GarageKey(garage), DataKeysValidator::CurrentLevel), 0, static_cast<int>(data->carsData.size()));
}

const CarsData* CarCollectionManager::NextCar() const {
  const Garages* garage = GarageAt(GarageInProgress());
  const int unlocked = CurrentVehicle();
  // The count doubles as the index of the next car: with 2 unlocked, cars 0 and 1 are owned and
  // index 2 comes next.
  if (!garage || unlocked < 0 || unlocked >= static_cast<int>(garage->carsData.size())) return nullptr;
  return &garage->carsData[static_cast<size_t>(unlocked)];
}

bool CarCollectionManager::RightButtonShown() const {
  return currentGarageIndex < GarageInProgress() && currentGarageIndex < GarageCount() - 1;
}

void CarCollectionManager::OnLeftButton() {
  if (LeftButtonShown()) Browse(currentGarageIndex - 1);
}

void CarCollectionManager::OnRightButton() {
  if (RightButtonShown()) Browse(currentGarageIndex + 1);
}

// The garage shown is also the scenery of the next board.
void CarCollectionManager::Show(int garage) {
  currentGarageIndex = garage;
  if (auto* maker = LevelMaker::Instance(GetWorld())) maker->environmentIndex = garage;
}

void CarCollectionManager::Browse(int garage) {
  Show(garage);
  GetWorld().Service<StateEvents>().GarageShown.Raise();
}

void CarCollectionManager::LevelComplete() {
  engine::Log& log = GetWorld().GetLog();
  const int garage = GarageInProgress();
  const Garages* data = GarageAt(garage);
  int unlocked = CurrentVehicle();
  log.Info(fmt::format("Car collection: garage {} has {} cars, garage {} shown", garage, unlocked, currentGarageIndex));
  // Return to the garage in progress before CarUnlocked, so its listeners find the right garage
  // shown.
  if (currentGarageIndex != garage) Browse(garage);
  ++unlocked;
  // Stored before the events, so a listener that asks for ShownCars already gets the new car.
  SetPrefsData(GarageKey(garage), DataKeysValidator::CurrentLevel, unlocked);
  const int cars = data ? static_cast<int>(data->carsData.size()) : 0;
  // Everything of this garage is unlocked already: the last garage, full, stays as it is.
  if (unlocked > cars) return;
  // The event carries the car's index, not the count: the first unlock raises 0.
  GetWorld().Service<StateEvents>().CarUnlocked.Raise(garage, unlocked - 1);
  if (unlocked < cars) return;
  // The garage is full: the next one is in progress. Past the last garage nothing moves and
  // the full garage keeps its cars.
  const int next = std::min(garage + 1, GarageCount() - 1);
  // For the last of 3 garages, min(3, 2) stores 2 again, and GarageFilled then carries the same
  // index twice.
  SetPrefsData(_garageKey, DataKeysValidator::Completed, next);
  Show(next);
  log.Info(fmt::format("Car collection: garage {} is full; garage {} is in progress", garage, next));
  GetWorld().Service<StateEvents>().GarageFilled.Raise(garage, next);
}

void CarCollectionManager::ShowPopup(std::string_view text, bool inMiddleOfScreen) {
  GetWorld().Service<Notices>().Show(text, inMiddleOfScreen);
}

}  // namespace carpool
