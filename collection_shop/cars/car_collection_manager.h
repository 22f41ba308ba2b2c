#pragma once
// The car collection. For now it owns the game-wide toast: one-line notices such as
// "Space is full!" and "Ad not available".
#include <string>
#include <string_view>

#include "frame/managers/singleton.h"

namespace carpool {

struct Toast {
  std::string text;
  bool inMiddleOfScreen = false;
  double shownAt = 0;  // real seconds
};

class CarCollectionManager : public Singleton<CarCollectionManager> {
 public:
  using Singleton::Singleton;

  int currentGarageIndex = 0;
  float toastSeconds = 1.5f;

  // Shows a toast; the text also goes to the debug log.
  void ShowPopup(std::string_view text, bool inMiddleOfScreen);
  // The toast on screen now, or nullptr.
  const Toast* CurrentToast() const;
  int ToastCount() const { return toastCount_; }

 private:
  Toast toast_;
  int toastCount_ = 0;
};

}  // namespace carpool
