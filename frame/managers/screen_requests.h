#pragma once
// What the rules ask of the interface, by screen id. The panel stack answers; managers
// never hold a view of their own.
namespace carpool {

enum class ScreenId {
  MainMenu,
  TopBar,
  LevelHud,
  LevelComplete,
  LevelFail,
  ContinueWithParkingSpace,
  ContinueWithSort,
  LoseProgress,
  Failed,
  MoreLives,
  Loading,
  InfoPopup,
  Settings,
  Boosters,
  DragonChallenge,
  DailyReward,
  Advertisement,
  PurchaseSheet,
  Shop,
  Habitat,
  OutOfStars,
  RateUs,
  Profile,
  CarGarage,
  StarterPack,
  Banner,
  PrivacyDialog,
  PrivacyPanel,
  CheatMenu,
};

class ScreenRequests {
 public:
  virtual ~ScreenRequests() = default;
  // Shows or hides a screen that is not on the stack (the lives popup, the hint).
  virtual void ShowScreen(ScreenId id, bool shown) = 0;
  // Closes the top panel of the stack.
  virtual void ClosePopup() = 0;
  // The main menu after a level was left from the settings: the booster bar and the hint go.
  virtual void OpenMainMenuFromExit() = 0;
};

}  // namespace carpool
