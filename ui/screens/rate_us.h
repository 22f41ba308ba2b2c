#pragma once
// The rate prompt: after certain won levels, until the player has been sent to the store,
// the menu asks for one to five stars. Four or five open the game's page in the store and
// end the prompts; fewer say "Thank you", and the prompt comes back at the next such level.
#include <vector>

#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace carpool {

struct ScreenContext;

struct Starbutton {
  engine::Image* img = nullptr;
  engine::Button* btn = nullptr;
  int index = 0;
  void EnableStar();
};

class RateUs : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  std::vector<Starbutton> buttons;  // index 0 is one star
  int minValueToRate = 3;           // the fourth star and up lead to the store
  engine::Button* laterButton = nullptr;

  void CheckRateUsPanel();
  void StarButtonClicked(int index);
  void RateApp();
  void ClosePanel();
  void OpenView() override;
  bool Due() const { return due_; }
  // The store page of the game.
  static std::string StoreUrl(const std::string& packageName);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool due_ = false;       // a rate level was won; the prompt shows on the menu
  bool answering_ = false;  // a star was chosen; further taps wait for the answer
};

}  // namespace carpool
