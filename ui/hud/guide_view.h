#pragma once
// Draws the guide of a taught level: the hand that points at the one vehicle that takes
// taps, and the bubble with the step's text. Reads the guide's state every frame.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class Canvas;
class Label;
class Node;
class UiRect;
}  // namespace engine

namespace carpool {

class GuideSystem;
class LevelHud;

// The text bubble.
struct GuideShowInfo {
  engine::Label* guideInfoText = nullptr;
  engine::Node* guideParent = nullptr;          // the bubble
  engine::Node* guidePositionObject = nullptr;  // its first child, moved up and down
  engine::Node* dragonHead = nullptr;           // the smiling face beside the text

  // Shows `info` with the bubble's foot `yPositionOffset` canvas units above the bottom.
  void ShowInfo(const std::string& info, float yPositionOffset);
  void HideInfo();
};

class GuideView : public engine::Component {
 public:
  GuideSystem* guide = nullptr;
  engine::Camera* worldCamera = nullptr;
  engine::Canvas* canvas = nullptr;
  GuideShowInfo guideShowInfo;
  engine::Node* guideHand = nullptr;

  // Builds the hand and the bubble on the HUD's canvas, under its top bar.
  static GuideView& Build(engine::World& world, LevelHud& hud, GuideSystem& guide);
  // Where the hand's fingertip points, in canvas units (valid while the hand shows).
  engine::Vec2 HandTip() const { return tip_; }
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  engine::UiRect* handRect_ = nullptr;
  engine::Vec2 tip_{0, 0};
  int shownSerial_ = -1;
};

}  // namespace carpool
