#pragma once
// The loading screen's privacy step: a panel asking the player to agree to the privacy
// terms (with the policy's link), and the no-connection panel that stays up while the
// account server's host does not answer. The account handler shows and hides them.
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
}

namespace carpool {

struct ScreenContext;

class PrivacyPanel : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* privacyCanvas = nullptr;
  engine::Node* privacyPanel = nullptr;
  engine::Node* noConnectionPanel = nullptr;
  engine::Button* agreeButton = nullptr;
  engine::Button* policyButton = nullptr;
  engine::Button* retryButton = nullptr;
};

}  // namespace carpool
