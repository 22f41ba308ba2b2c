#pragma once
// The car collection: each won level unlocks the next car of the garage in progress; a full
// garage celebrates and the next garage starts empty. The player browses the garages up to
// the one in progress; the garage shown picks the scenery around the board. Progress lives
// in the preferences store ("CurrentGarageCompleted": the garage in progress,
// "CurrentGarage<N>CurrentLevel": the cars unlocked in garage N). The garage screen shows
// this state and listens to StateEvents. Its toast is the game's notice service.
#include <string>
#include <string_view>

#include "collection_shop/cars/car_collection_data.h"
#include "frame/managers/singleton.h"

namespace carpool {

// The suffix of a progress key, spelled as the member's name.
enum class DataKeysValidator { CurrentLevel = 0, Completed = 1 };

const char* KeyName(DataKeysValidator key);

class CarCollectionManager : public Singleton<CarCollectionManager> {
 public:
  using Singleton::Singleton;

  static constexpr const char* _garageKey = "CurrentGarage";

  // Scene-set.
  CarCollectionData collectionData;

  // The garage shown (browsing moves it; a won level brings it back to the one in progress).
  int CurrentGarageIndex() const { return currentGarageIndex; }
  // The garage whose cars the next won levels unlock.
  int GarageInProgress() const;
  // Cars unlocked in the garage in progress, as stored (past the garage's size once the last
  // garage is full).
  int CurrentVehicle() const;
  // Cars of `garage` to show: the stored count, never past its last car.
  int ShownCars(int garage) const;
  int GarageCount() const { return static_cast<int>(collectionData.garages.size()); }
  const Garages* GarageAt(int garage) const;
  // The car the running level fills towards; none once every garage is full.
  const CarsData* NextCar() const;

  // A won level, once its panel closes: one car more in the garage in progress.
  void LevelComplete();
  bool LeftButtonShown() const { return currentGarageIndex > 0; }
  bool RightButtonShown() const;
  void OnLeftButton();
  void OnRightButton();

  // Shows a one-line notice ("Space is full!") through the notice service.
  void ShowPopup(std::string_view text, bool inMiddleOfScreen);

  // The progress records: `prefKey` followed by the suffix's name.
  int GetPrefsData(const std::string& prefKey, DataKeysValidator validator) const;
  void SetPrefsData(const std::string& prefKey, DataKeysValidator validator, int key);
  bool GetPrefsConvertedData(const std::string& prefKey, DataKeysValidator validator) const;
  int GetPrefsData(int prefKey, DataKeysValidator validator) const { return GetPrefsData(std::to_string(prefKey), validator); }
  void SetPrefsData(int prefKey, DataKeysValidator validator, int key) { SetPrefsData(std::to_string(prefKey), validator, key); }
  bool GetPrefsConvertedData(int prefKey, DataKeysValidator validator) const {
    return GetPrefsConvertedData(std::to_string(prefKey), validator);
  }

 protected:
  void OnInit() override;

 private:
  // The stored key of garage `garage`'s car count: "CurrentGarage3" + "CurrentLevel".
  std::string GarageKey(int garage) const { return _garageKey + std::to_string(garage); }
  void Show(int garage);
  // Shows `garage` and tells the garage screen.
  void Browse(int garage);

  int currentGarageIndex = 0;
};

}  // namespace carpool
