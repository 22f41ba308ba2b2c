#pragma once
// The Dragon Challenge on screen: the menu's bar with the day's dragon, the stage's
// progress, its reward and the time left; the stage list with its ticks; the rules; the
// first-time hand; the flight of the won level's dragons into the bar and the stage-up swap.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Canvas;
class Image;
class Label;
class Node;
class UiRect;
}  // namespace engine

namespace carpool {

struct ScreenContext;
class DragonChallengeUI;

// One row of the stage list.
struct DGStageObjectProperties {
  engine::Node* row = nullptr;
  engine::Node* avatarImg = nullptr;
  engine::Label* quantitiyTxt = nullptr;
  engine::Label* stageLevelTxt = nullptr;
  engine::Node* tickImg = nullptr;
  engine::Node* doubleAmount = nullptr;
  void SetFinishedObj(bool isFinished) const;
};

class DragonChallengeScreen : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  // The bar in the menu.
  engine::Node* rewardImageBar = nullptr;
  engine::Button* barButton = nullptr;
  engine::Label* progressText = nullptr;
  engine::Label* countdownText = nullptr;
  engine::Image* fillImage = nullptr;
  engine::Node* avatarHolder = nullptr;  // the day's dragon is drawn in here
  engine::Node* rewardHolder = nullptr;  // the stage's reward is drawn in here
  engine::Node* x2Txt = nullptr;
  engine::Node* guidHand = nullptr;
  // The stage list and the rules.
  engine::Node* stageList = nullptr;
  std::vector<DGStageObjectProperties> _stageObjectPropertiesList;
  engine::Node* infoPanel = nullptr;
  engine::Button* infoButton = nullptr;
  engine::Button* infoCloseButton = nullptr;
  engine::Button* closeButton = nullptr;
  // The flight.
  engine::Canvas* canvas = nullptr;  // laid out before a flight is aimed
  engine::Node* flightLayer = nullptr;
  std::vector<engine::UiRect*> dragons;
  int numberOfDragonsToFly = 10;
  float targetScale = 10;  // the pictures are drawn small and grow as they take off
  float dragonMoveSpeed = 0.8f;
  // Where the list scrolls to when it opens, 0 (top) to 1 (end).
  float scrollTarget = 0;

  void OnStageRewardClick(bool isActive);
  void OnInfoBtnClick(bool isActive);
  void GuidHandEnabled(bool isActive);
  void UpdateEventProgress();
  void SetBarStatus(bool isActive);
  // The flight of the pictures; `landed` runs as the last one lands.
  void PlayDragonsAnimation(std::function<void()> landed);
  void DoStageUpgrade(int stage);
  bool IsFlying() const { return flying_ > 0; }
  bool BarShown() const;
  bool StagesShown() const;
  bool InfoShown() const;

 protected:
  void OnStarted() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void Update(float dt) override;

 private:
  DragonChallengeUI* Challenge() const;
  void SpawnStageReward();
  void SetStageItemStatus();
  void DrawAvatar();
  void DrawReward(int stage);
  engine::Vec2 TargetAnchoredPosition(const engine::UiRect& picture) const;

  std::vector<engine::Vec2> initialPos;
  int flying_ = 0;
  int drawnDragonIndex_ = -1;
  int drawnRewardStage_ = -1;
  bool swapping_ = false;
};

}  // namespace carpool
