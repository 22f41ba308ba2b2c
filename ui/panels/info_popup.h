#pragma once
// The one-line hint over the board (the VIP booster explains itself with it).
#include <string>

#include "engine/core/node.h"
#include "engine/ui/label.h"

namespace carpool {

struct InfoPopup {
  engine::Label* infoText = nullptr;  // its node's parent is the hint

  void ShowInfo(const std::string& info) {
    if (!infoText) return;
    infoText->SetText(info);
    if (engine::Node* hint = infoText->GetNode().Parent()) hint->SetActive(true);
  }
  void HideInfo() {
    if (!infoText) return;
    if (engine::Node* hint = infoText->GetNode().Parent()) hint->SetActive(false);
  }
};

}  // namespace carpool
