#pragma once
// The rules of the habitats: the star wallet, which items of the habitat on show are
// offered, building one level of an item for stars, a finished habitat's rewards and the
// move to the next one. The habitat screen shows this state and listens to StateEvents.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "frame/managers/screen_requests.h"
#include "meta/habitats/habitat_data.h"

namespace carpool {

enum class BuildResult {
  Built,         // one level built and paid
  NotEnoughStars,  // the out-of-stars panel opened
  AtLastLevel,   // nothing left to build on this item
  NoSuchItem,
  Busy,          // a finished habitat is celebrating
};

class HabitatManager : public engine::Component {
 public:
  // Scene-set.
  std::vector<HabitatData> habitatData;
  ScreenRequests* screens = nullptr;
  std::function<void()> pressLevelButton;  // the menu's play button, for "earn more stars"
  int starReward = 1;                       // stars a won level pays

  int CurrentHabitatIndex() const { return currentHabitatIndex; }
  // The habitat on show; empty for a moment after a finished habitat has paid.
  const HabitatData* CarCollectionData() const { return _carCollection; }
  // The habitat the progress panels read (from its record, even while the screen is closed).
  const HabitatData* RecordedHabitat() const;
  // The habitat the progress panels show: the one celebrating, else the recorded one.
  const HabitatData* ShownHabitat() const;
  const std::vector<int>& CurrentActiveItems() const { return _currentActiveItems; }

  // The star wallet: a won level's stars come in here, a build is paid from it.
  void AddStars(int stars);
  void UpdateStars();
  int TotalStars() const;

  void OpenHabitatPanel();
  void CloseHabitatPanel();
  // The out-of-stars panel's play button: the next level, if there is a life and a level.
  void PlayInMoreStarPanel();
  BuildResult ActivateCurrentItem(int itemID);
  void CheckNextHabitatData();
  void CheckFirstTimeHabitatAvailableData();
  int CheckAvailableHabitatItems() const;
  // True when every habitat is built: the screen says "Coming Soon" instead of opening.
  bool CheckIsHabitatAvailable() const;
  void CheckHabitat();
  // The debug switch: habitat `index` counted from 1.
  void CheckHabitat(int index);
  void HabitatCompleted();
  void TapToContinueComplete();
  void DoReward();
  void ShowPopup(const std::string& text, bool inMiddleOfScreen);

  // The levels built of an item of the habitat on show, and whether it is finished.
  int ItemLevel(const Item& item) const;
  bool ItemCompleted(const Item& item) const;
  bool PrerequisitesMet(const Item& item) const;
  // Levels built and levels in all of the shown habitat (the panels' "built/total").
  int BuiltLevels() const;
  int TotalLevels() const;
  bool Celebrating() const { return celebrating_; }
  // The habitat whose rewards the celebration shows.
  const HabitatData* CelebratedHabitat() const { return celebrated_; }

  // The progress records: `prefKey` followed by the suffix's name.
  void SetPrefsData(const std::string& prefKey, KeysValidator validator, int key);
  int GetPrefsData(const std::string& prefKey, KeysValidator validator) const;
  bool GetPrefsConvertedData(const std::string& prefKey, KeysValidator validator) const;
  void SetPrefsData(int prefKey, KeysValidator validator, int key) { SetPrefsData(std::to_string(prefKey), validator, key); }
  int GetPrefsData(int prefKey, KeysValidator validator) const { return GetPrefsData(std::to_string(prefKey), validator); }
  bool GetPrefsConvertedData(int prefKey, KeysValidator validator) const { return GetPrefsConvertedData(std::to_string(prefKey), validator); }

  static constexpr const char* _habitatKey = "CurrentHabitat";

 protected:
  void OnStarted() override;

 private:
  void SetBG();
  void CheckAndEnableBuildButtons();
  void AddToOffer(int itemID);
  void RemoveFromOffer(int itemID);
  void Announce();
  std::string Prefix(const Item& item) const;
  int RecordedIndex() const;

  int currentHabitatIndex = 0;
  const HabitatData* _carCollection = nullptr;
  const HabitatData* celebrated_ = nullptr;
  std::vector<int> _currentActiveItems;
  bool celebrating_ = false;
};

}  // namespace carpool
