/*
 * Turns the animation state of board pieces into poses worked out by formula, once a frame in the
 * BoardViews update step. Each view finds the animator on its own node when created, and its
 * update then reads a clip time, a trigger count or flags and sets rotations or offsets from them.
 * Without an animator an update does nothing.
 */
#include "board/views/board_views.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/animator.h"

namespace carpool {
void VehicleView::OnCreated() {
  animator_ = GetNode().GetComponent<engine::Animator>();
  RegisterUpdate(engine::UpdateOrder::BoardViews);
}

void VehicleView::Update(float) {
  if (!body || !animator_) return;
  float roll = 0;
  if (animator_->CurrentClip() == "Sides Collide" && animator_->ClipTime() < kShakeSeconds) {
    const float t = static_cast<float>(animator_->ClipTime()) / kShakeSeconds;
    // Three full swings that fade evenly to nothing: a twelfth of the way through, the sine is 1
    // and the roll is 9 * 11/12 = 8.25 degrees.
    roll = 9.0f * (1 - t) * std::sin(t * 6.2832f * 3);
  }
  body->SetLocalRotation(engine::EulerDegrees(0, 0, roll));
}

void GaragePoleView::OnCreated() {
  animator_ = GetNode().GetComponent<engine::Animator>();
  RegisterUpdate(engine::UpdateOrder::BoardViews);
}

void GaragePoleView::Update(float) {
  if (!animator_) return;
  const double now = GetWorld().Time().time;
  // A changed count, not a flag, marks a new opening, so one that comes mid-swing starts the swing
  // over.
  if (animator_->TriggerCount("Open") != seenTriggers_) {
    seenTriggers_ = animator_->TriggerCount("Open");
    openedAt_ = now;
  }
  float lift = 0;
  if (openedAt_ >= 0 && now - openedAt_ < kOpenSeconds) {
    const float t = static_cast<float>((now - openedAt_) / kOpenSeconds);
    // Rises for 0.21 s, stays at 80 degrees until 0.525 s and is down again at 0.7 s.
    lift = t < 0.3f ? t / 0.3f : (t > 0.75f ? (1 - t) / 0.25f : 1.0f);
  }
  GetNode().SetLocalRotation(engine::EulerDegrees(0, 0, 80 * lift));
}

void PassengerView::OnCreated() {
  animator_ = GetNode().GetComponent<engine::Animator>();
  RegisterUpdate(engine::UpdateOrder::BoardViews);
}

void PassengerView::Update(float deltaTime) {
  if (!animator_ || !figure_) return;
  const bool sitting = animator_->GetBool("Sit");
  const bool walking = animator_->GetBool("Walk") && !sitting;
  const int pose = walking ? -1 : (sitting ? 1 : 0);
  // Walking gives -1 and so never stops here: its phase has to advance each frame.
  if (pose >= 0 && pose == heldPose_) return;
  heldPose_ = pose;
  phase_ = walking ? phase_ + deltaTime * 14.0f : 0.0f;
  const float swing = walking ? 30.0f * std::sin(phase_) : 0.0f;
  figure_->SetLocalPosition({0, sitting ? -0.3f : (walking ? 0.04f * std::abs(std::sin(phase_)) : 0.0f), 0});
  const float legPitch = sitting ? -80.0f : swing;
  if (leftLeg_) leftLeg_->SetLocalRotation(engine::EulerDegrees(legPitch, 0, 0));
  if (rightLeg_) rightLeg_->SetLocalRotation(engine::EulerDegrees(sitting ? -80.0f : -swing, 0, 0));
}

}  // namespace carpool
