#pragma once
// The sheet our own store shows for a purchase: the product, its price, confirm and cancel.
// It blocks the game behind it while the purchase waits for the player; the shop's waiting
// panel ("Please wait...") blocks it from the purchase's start to its end.
#include "engine/core/component.h"

namespace engine {
class Button;
class Label;
class Node;
}  // namespace engine

namespace carpool {

class LocalStore;
struct ScreenContext;

class PurchaseSheet : public engine::Component {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* view = nullptr;
  engine::Node* waiting = nullptr;  // the blocking panel while a purchase runs
  engine::Label* product = nullptr;
  engine::Label* price = nullptr;
  engine::Button* confirmButton = nullptr;
  engine::Button* cancelButton = nullptr;
  LocalStore* store = nullptr;

  bool Showing() const;
  bool Waiting() const;
  void ShowWaiting(bool shown);
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
};

}  // namespace carpool
