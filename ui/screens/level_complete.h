#pragma once
// The won-level panel: it celebrates, the star flies off and pays the level reward on its
// way, and the continue button returns to the main menu. A won level pays its reward once,
// whether the star got far enough or the player pressed continue first.
#include <string>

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
  engine::Node* standInCar = nullptr;    // the bus shown when no car is won
  engine::Button* continueButton = nullptr;
  CoinReward* coinReward = nullptr;        // the reward's coin flight

  void ShowLevelComplete();
  // The continue button.
  void CloseLevelComplete();
  // Grants the level reward with the coin flight unless this win has paid it already.
  void PayReward();
  bool RewardPaid() const { return rewardPaid_; }
  // The picture name of the won car on the panel ("van yellow"); empty while the bus stands in.
  const std::string& ShownCar() const { return shownCar_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void ShowWonCar();

  bool rewardPaid_ = true;  // nothing is owed until a level is won
  engine::Node* wonCar_ = nullptr;
  std::string shownCar_;
};

}  // namespace carpool
