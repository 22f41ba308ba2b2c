#include "ui/screens/moving_star.h"

#include <glm/geometric.hpp>

#include "ui/screens/level_complete.h"
#include "engine/core/world.h"
#include "engine/routines/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/ui_rect.h"
#include "ui/screens/main_menu_ui.h"
#include "services/vibration/vibration.h"
#include "ui/panels/ui_manager.h"

namespace carpool {

void MovingStar::Init() {
  if (!movingStar) return;
  movingStarAnimation = movingStar->GetNode().GetComponent<engine::UiAnimation>();
  starStartPosition = movingStar->anchoredPosition;
}

void MovingStar::ShowStar() {
  if (!movingStar) return;
  GetWorld().Require<UiManager>().mainMenuUI->isLevelButtonPressed = true;
  engine::Node& star = movingStar->GetNode();
  GetWorld().Tweens().KillOwner(this);
  movingStar->anchoredPosition = starStartPosition;
  star.SetLocalRotation(engine::IdentityQuat());
  star.SetActive(true);
  if (movingStarAnimation) movingStarAnimation->Play("StarPopup");
}

void MovingStar::GrantReward() {
  // Pays once per win, whoever asks first: the star on its way or the panel's continue.
  // The buzz comes with the payment, once.
  if (!levelComplete || levelComplete->RewardPaid()) return;
  levelComplete->PayReward();
  GetWorld().Service<Vibration>().Vibrate(30);
}

void MovingStar::MoveToTheTarget() {
  if (!movingStar || !starTarget) return;
  engine::World& world = GetWorld();
  if (canvas) canvas->Layout();
  auto& tweens = world.Tweens();
  engine::Node* star = &movingStar->GetNode();
  // Positions on screen stand in for world positions: the flight is drawn in screen space.
  const engine::Vec2 p0 = movingStar->ScreenRect().Center();
  const engine::Vec2 p1 = starTarget->ScreenRect().Center();
  const float threshold = glm::length(p1 - p0) * 0.25f;
  const engine::Vec2 from = movingStar->anchoredPosition;
  const engine::Vec2 unit = movingStar->UnitScale() / engine::Vec2(std::max(1e-6f, star->LocalScale().x), std::max(1e-6f, star->LocalScale().y));
  const engine::Vec2 to = from + (p1 - p0) / engine::Vec2(unit.x > 0 ? unit.x : 1, unit.y > 0 ? unit.y : 1);
  engine::UiRect* rect = movingStar;
  auto& sequence = tweens.Sequence().SetOwner(this).SetRealTime();
  sequence.Insert(0, tweens.RotateLocal(star, engine::EulerDegrees(0, 0, -72), 0.03f).SetEase(engine::Ease::Linear).SetLoops(10));
  sequence.Insert(0, tweens.Scale(star, {1, 1, 1}, 0.5f).SetEase(engine::Ease::Linear));
  sequence.Insert(0, tweens
                         .Value(0, 1, 0.5f,
                                [this, rect, from, to, threshold](float t) {
                                  rect->anchoredPosition = from + (to - from) * t;
                                  // Once a quarter of the way is behind it, the star pays.
                                  if (threshold > 0 && t >= 0.25f) GrantReward();
                                })
                         .SetEase(engine::Ease::Linear));
  sequence.OnComplete([this] { ReachedAtTopStar(); });
}

void MovingStar::ReachedAtTopStar() {
  GrantReward();  // a flight too short to measure still pays
  PlayGlowEffect();
  if (movingStar) movingStar->GetNode().SetActive(false);
}

void MovingStar::PlayGlowEffect() {
  if (starGlowEffect) starGlowEffect->Play();
}

}  // namespace carpool
