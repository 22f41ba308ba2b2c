#pragma once
// How board pieces move on screen beyond their place: these read the pieces' animation
// state and pose child nodes; no rule of the game depends on them.
#include "engine/core/component.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace carpool {

// A vehicle shakes sideways for a moment when another one bumps into it ("Sides Collide").
class VehicleView : public engine::Component {
 public:
  engine::Node* body = nullptr;
  static constexpr float kShakeSeconds = 0.35f;
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  engine::Animator* animator_ = nullptr;
};

// The garage's barrier pole swings up on "Open" and comes down again.
class GaragePoleView : public engine::Component {
 public:
  static constexpr float kOpenSeconds = 0.7f;
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  engine::Animator* animator_ = nullptr;
  int seenTriggers_ = 0;
  double openedAt_ = -1;
};

// A walking passenger bobs and swings its legs; a seated one sinks into its seat.
class PassengerView : public engine::Component {
 public:
  PassengerView(engine::Node* figure, engine::Node* leftLeg, engine::Node* rightLeg)
      : figure_(figure), leftLeg_(leftLeg), rightLeg_(rightLeg) {}
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  engine::Animator* animator_ = nullptr;
  engine::Node* figure_;
  engine::Node* leftLeg_;
  engine::Node* rightLeg_;
  float phase_ = 0;
  // The pose last set while not walking (0 standing, 1 sitting; -1 none yet): it holds until
  // the state changes, so a queue standing still costs nothing a frame.
  int heldPose_ = -1;
};

}  // namespace carpool
