#pragma once
// The won-level panel: it celebrates, the star flies off and pays the level reward on its
// way, and the continue button returns to the main menu. A won level pays its reward once,
// whether the star got far enough or the player pressed continue first.
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
}  // namespace engine

namespace carpool {

class CoinReward;
struct ScreenContext;

class LevelComplete : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* carShowImage = nullptr;  // the holder of the player's car picture
  engine::Button* continueButton = nullptr;
  CoinReward* coinReward = nullptr;        // the reward's coin flight

  void ShowLevelComplete();
  // The continue button.
  void CloseLevelComplete();
  // Grants the level reward with the coin flight unless this win has paid it already.
  void PayReward();
  bool RewardPaid() const { return rewardPaid_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool rewardPaid_ = true;  // nothing is owed until a level is won
};

}  // namespace carpool
