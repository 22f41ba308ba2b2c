#pragma once
// The full-screen ad of our own network: a short animated card, a countdown, a skip while a
// video still runs (it forfeits the reward) and a close button once the ad may be closed.
#include "engine/core/component.h"

namespace engine {
class Button;
class Label;
class Node;
}  // namespace engine

namespace carpool {

class LocalAdNetwork;
struct ScreenContext;

class Advertisement : public engine::Component {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* view = nullptr;
  engine::Node* car = nullptr;  // drives across the card while the ad plays
  engine::Label* headline = nullptr;
  engine::Label* countdown = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* skipButton = nullptr;
  LocalAdNetwork* network = nullptr;  // none: there is nothing of ours to show

  bool Showing() const;
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
};

}  // namespace carpool
