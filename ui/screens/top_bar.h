#pragma once
// The top bar: one holder that slides in and out, with the menu's part (lives with their
// countdown, coins, stars) and the level's part (the level and the passengers, built by
// the HUD). It refreshes itself when the lives or the coins change.
#include "engine/core/math.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Image;
class Label;
class UiAnimation;
class UiRect;
}  // namespace engine

namespace carpool {

struct ScreenContext;

class TopBar : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  // The holder's clips ("TopUI_HolderAnimAppear", ...).
  engine::UiAnimation* topUi = nullptr;
  engine::Node* topMenuUi = nullptr;
  engine::Node* topLevelUi = nullptr;
  engine::Label* livesTextTopUi = nullptr;
  engine::Label* countDownTxt = nullptr;
  engine::Button* livesOpenButton = nullptr;
  engine::Node* plusIconLivesButton = nullptr;
  engine::Image* heart = nullptr;
  engine::Label* coinsText = nullptr;
  engine::Label* starsText = nullptr;
  engine::UiRect* coinIcon = nullptr;  // where granted coins fly
  engine::UiRect* starIcon = nullptr;  // where the won level's star flies
  engine::Button* settingsButton = nullptr;  // in the menu and in a level: opens the settings
  engine::Button* coinsButton = nullptr;     // the coin counter: opens the shop

  void Play(const char* clip);
  void SetSpeed(const char* clip, float speed);
  void ShowMenuPart(bool shown);
  void ShowLevelPart(bool shown);
  bool LevelPartShown() const;
  void CoinsPopup();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;

 private:
  void RefreshLives();
  void RefreshCoins();
  void RefreshStars();

  engine::UiAnimation* coinPop_ = nullptr;
};

}  // namespace carpool
