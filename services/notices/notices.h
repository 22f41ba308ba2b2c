#pragma once
// One-line notices for the player ("Space is full!", "Ad not available"). The interface
// shows them as a toast (its backend).
#include <string_view>

namespace carpool {

class Notices {
 public:
  virtual ~Notices() = default;
  // Shows `text` for a moment, in the middle of the screen or lower down.
  virtual void Show(std::string_view text, bool inMiddleOfScreen) = 0;
};

}  // namespace carpool
