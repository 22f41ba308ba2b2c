#pragma once
// The interface hub: the stack of open panels (main menu, result panels, popups), the coin
// and level labels, the hint line, the booster bar, and the start-up that takes a new
// player straight into level 1.
#include <functional>
#include <vector>

#include "frame/managers/singleton.h"
#include "ui/panels/info_popup.h"

namespace engine {
class Label;
class Node;
class UiAnimation;
}  // namespace engine

namespace carpool {

class BasePanel;
class LoadingManager;
class MainMenuUI;

class UiManager : public Singleton<UiManager> {
 public:
  using Singleton::Singleton;

  // Scene-set.
  std::vector<engine::Label*> coinsText;         // 0: the menu's counter, 1 (optional): the level's
  std::vector<engine::Label*> majorLevelNoTexts;
  std::vector<engine::Node*> cheatButtons;       // shown in debug builds only
  engine::Node* bgBlack = nullptr;
  InfoPopup infoPopup;
  engine::Node* bottomBoostersUi = nullptr;      // the booster bar, when the scene has one
  MainMenuUI* mainMenuUI = nullptr;
  bool debugBuild = false;
  LoadingManager* loadingManager = nullptr;  // the loading screen, when the scene has one

  bool isPopupOpen = false;
  std::vector<std::function<void()>> onCoinsRewardComplete;
  engine::UiAnimation* coinPop = nullptr;

  // The level's coin counter layer (the parent of coin label 1), or nullptr.
  engine::Node* LevelUiCoinsCanvas() const { return levelUiCoinsCanvas_; }
  const std::vector<BasePanel*>& Panels() const { return basePanels; }

  void OpenPopup(BasePanel* panel);
  // Closes the top panel; an empty stack is left alone.
  void ClosePopup();
  void CloseMenuUi();
  BasePanel* GetCurrentPanel() const;
  void OpenMainMenu();
  void ToMainMenu();
  // Back to the menu after a won level (the won panel pays the reward if the star has not).
  void CloseLevelComplete();
  void UpdateTexts();
  void UpdateCurrencies();
  void CoinsPopup();
  void OnCoinsRewardComplete();
  void PlayButtonSound();
  void ShowBlackBg(bool flag);
  void ShowBottomBoosters();
  void HideBottomBoosters();
  // The play button's press after start-up, when the player is still on level 1.
  void TurnOffLoading();

 protected:
  void OnInit() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;

 private:
  void OnMinorLevelLoaded();

  std::vector<BasePanel*> basePanels;
  engine::Node* levelUiCoinsCanvas_ = nullptr;
};

}  // namespace carpool
