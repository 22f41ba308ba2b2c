#pragma once
// The one-line hint over the board (the VIP booster explains itself with it).
#include <string>

#include "ui/panels/base_panel.h"

namespace engine {
class Label;
}  // namespace engine

namespace carpool {

struct ScreenContext;

class InfoPopup : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Label* infoText = nullptr;

  void ShowInfo(const std::string& info);
  void HideInfo();
};

}  // namespace carpool
