#pragma once
// The panel stack: the open panels (main menu, result panels, popups) in order, every
// screen found by its id, and the start-up that takes a new player straight into level 1.
// It answers what the rules ask of the interface.
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/core/world.h"
#include "frame/managers/screen_requests.h"
#include "frame/managers/singleton.h"

namespace engine {
class Button;
class Node;
class UiAnimation;
}  // namespace engine

namespace carpool {

class BasePanel;
class BottomBoostersUi;
class MainMenuUI;

class UiManager : public Singleton<UiManager>, public ScreenRequests {
 public:
  using Singleton::Singleton;

  engine::Node* bgBlack = nullptr;
  BottomBoostersUi* bottomBoostersUi = nullptr;  // the booster bar, when the scene has one
  MainMenuUI* mainMenuUI = nullptr;
  bool debugBuild = false;
  // Shown at start in a debug build only: the cheat menu's open button.
  std::vector<engine::Node*> cheatButtons;
  engine::Button* cheatMenuButton = nullptr;
  std::vector<std::function<void()>> onCoinsRewardComplete;

  // Every screen of the scene by its id; a screen registers itself as it is built.
  void Register(ScreenId id, BasePanel& panel);
  BasePanel& Find(ScreenId id) const;
  // The one screen of type T.
  template <class T>
  T& Find() const {
    for (const auto& [id, panel] : screens_)
      if (auto* screen = dynamic_cast<T*>(panel)) return *screen;
    throw std::logic_error("the interface has no " + engine::TypeName(typeid(T)));
  }

  const std::vector<BasePanel*>& Panels() const { return basePanels; }
  // Some panel is open on the stack.
  bool IsPopupOpen() const { return !basePanels.empty(); }
  void OpenPopup(BasePanel* panel);
  void OpenPopup(ScreenId id) { OpenPopup(&Find(id)); }
  // Closes the top panel; an empty stack is left alone.
  void ClosePopup() override;
  void CloseMenuUi();
  BasePanel* GetCurrentPanel() const;
  void OpenMainMenu();
  void ToMainMenu();
  // Back to the menu after a won level (the won panel pays the reward if the star has not).
  void CloseLevelComplete();
  // The coin counter pops as a coin lands in it.
  void CoinsPopup();
  void OnCoinsRewardComplete();
  void PlayButtonSound();
  void ShowBlackBg(bool flag);
  void ShowBottomBoosters();
  void HideBottomBoosters();
  // The play button's press after start-up, when the player is still on level 1.
  void TurnOffLoading();
  // Set in the scene when the first start has steps before the interface (consent, login):
  // the interface then starts when they call StartUp, not by itself.
  bool waitForFirstStart = false;
  // Opens the main menu, presses play for a new player, starts the music.
  void StartUp();

  // What the rules ask.
  void ShowScreen(ScreenId id, bool shown) override;
  void OpenMainMenuFromExit() override;

 protected:
  void OnCreated() override;
  void OnInit() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;

 private:
  void OnMinorLevelLoaded();

  std::vector<BasePanel*> basePanels;
  std::map<ScreenId, BasePanel*> screens_;
};

// The screen of type T in `world`'s interface (tests press its buttons through it).
template <class T>
T& Screen(engine::World& world) {
  return world.Require<UiManager>().Find<T>();
}

}  // namespace carpool
