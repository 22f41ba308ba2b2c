#pragma once
// Shows the menu's backdrop whenever the main menu opens and hides it when the menu closes.
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "frame/managers/actions.h"

namespace carpool {

class MenuBackdrop : public engine::Component {
 public:
  engine::Node* backdrop = nullptr;

 protected:
  void OnEnabled() override { GetWorld().Service<Actions>().OpenMainMenu.Subscribe(this, &MenuBackdrop::Show); }
  void OnDisabled() override { GetWorld().Service<Actions>().OpenMainMenu.Unsubscribe(this, &MenuBackdrop::Show); }

 private:
  void Show(bool open) {
    if (backdrop) backdrop->SetActive(open);
  }
};

}  // namespace carpool
