#pragma once
// The main menu: its play button, its top and bottom bars (which slide away when a level
// starts and come back after it) and the hard-level banner.
#include "ui/panels/base_panel.h"

namespace engine {
class Node;
class UiAnimation;
}  // namespace engine

namespace carpool {

class MainMenuUI : public BasePanel {
 public:
  // Scene-set.
  engine::Node* habitateBg = nullptr;
  engine::UiAnimation* topUi = nullptr;
  engine::UiAnimation* bottomUi = nullptr;
  engine::Node* topMenuUi = nullptr;
  engine::Node* topLevelUi = nullptr;
  engine::UiAnimation* hardLevelUi = nullptr;
  engine::Node* redButton = nullptr;
  bool isDebugOverride = false;
  engine::Node* debugSetting = nullptr;
  engine::Node* releaseSetting = nullptr;

  // The play button is blocked: a level is starting, or a reward is being counted.
  bool isLevelButtonPressed = false;
  bool CameFromExitGame = false;

  // The play button.
  void LevelButtonPressed();
  void OpenView() override;
  void CloseView() override;
  // A level has loaded: the level's top bar and the booster bar come in.
  void ShowLevelUi();
  void AppearUiFromPlayLevel();
  void DisappearUiForLevel();
  void AppearForShopUiForLevel();
  void DisappearForShopUiForLevel();
  void DisappearUIForHabitat();
  void AppearUIFromHabitat();
  void OpenSettings();
  void PlayHardLevelUi();

 private:
  void Play(engine::UiAnimation* animation, const char* clip);
};

}  // namespace carpool
