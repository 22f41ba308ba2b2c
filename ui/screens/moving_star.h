#pragma once
// The star of a won level: it pops up on the complete panel, spins and flies to the star
// counter, pays the level reward once it has covered a quarter of the way, and glows as
// it lands. The panel's animations call its steps.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Canvas;
class UiAnimation;
class UiParticles;
class UiRect;
}  // namespace engine

namespace carpool {

class LevelComplete;

class MovingStar : public engine::Component {
 public:
  // Scene-set.
  engine::UiRect* movingStar = nullptr;
  engine::UiRect* starTarget = nullptr;
  engine::UiParticles* starGlowEffect = nullptr;
  engine::Canvas* canvas = nullptr;          // lays the interface out before the flight is aimed
  LevelComplete* levelComplete = nullptr;    // pays the reward, once per win

  void Init();
  void ShowStar();
  void MoveToTheTarget();
  void PlayGlowEffect();

 protected:
  void OnStarted() override { Init(); }

 private:
  void ReachedAtTopStar();
  void GrantReward();

  engine::Vec2 starStartPosition{0, 0};
  engine::UiAnimation* movingStarAnimation = nullptr;
};

}  // namespace carpool
