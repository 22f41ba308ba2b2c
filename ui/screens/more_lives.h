#pragma once
// The more-lives popup: the hearts (owned, and the one coming back), the time to the next
// life or the infinite lives left, and the refill for coins. It draws the lives manager's
// state whenever it changes; its buttons call the manager.
#include <vector>

#include "engine/core/math.h"
#include "engine/routines/routine.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Image;
class Label;
class UiAnimation;
}  // namespace engine

namespace carpool {

struct ScreenContext;

class MoreLives : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Label* moreLivesTxt = nullptr;
  engine::Label* countDownTxt = nullptr;
  engine::Label* countDownInfinityTxt = nullptr;
  std::vector<engine::Image*> heartFills;
  std::vector<engine::Node*> objectToTurnOffWithInfinity;
  engine::Label* refillLivesTxt = nullptr;
  engine::Label* refillButtonCoinTxt = nullptr;
  engine::Node* notEnoughCoinsTxt = nullptr;
  engine::UiAnimation* viewsPopUpAnimation = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* refillButton = nullptr;

  void OpenView() override;
  // The refill button: buys the lives, or shows the not-enough-coins label for a moment.
  void RefillLivesWithCoins();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Refresh();
  void ShowNotEnoughCoins();

  engine::RoutineId notEnough_{};
  engine::Vec3 notEnoughScale_{1, 1, 1};
};

}  // namespace carpool
