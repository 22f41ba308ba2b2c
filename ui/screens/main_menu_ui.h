#pragma once
// The main menu: the backdrop with the title, the play button with the level it starts
// (red on hard levels), and the hard-level banner that plays as such a level starts. Its
// bars slide away when a level starts and come back after it.
#include <vector>

#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Label;
class Node;
class UiAnimation;
}  // namespace engine

namespace carpool {

struct ScreenContext;
class TopBar;

class MainMenuUI : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* habitateBg = nullptr;  // the backdrop behind the menu
  engine::UiAnimation* bottomUi = nullptr;
  engine::UiAnimation* hardLevelUi = nullptr;
  engine::Node* redButton = nullptr;
  std::vector<engine::Label*> majorLevelNoTexts;
  engine::Label* playLabel = nullptr;  // "Play", or "Coming Soon" once every shipped level is won
  engine::Button* playButton = nullptr;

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
  void PlayHardLevelUi();
  // The settings screen (the menu's and the level's gear).
  void OpenSettings();
  void UpdateTexts();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  TopBar& Bar();
};

}  // namespace carpool
