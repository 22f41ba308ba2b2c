#pragma once
// One-line notices for the player ("Space is full!", "Ad not available"). The interface
// shows them as a toast; the null backend only logs them.
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace carpool {

class Notices {
 public:
  virtual ~Notices() = default;
  // Shows `text` for a moment, in the middle of the screen or lower down.
  virtual void Show(std::string_view text, bool inMiddleOfScreen) = 0;
};

class LoggedNotices final : public Notices {
 public:
  explicit LoggedNotices(engine::Log& log) : log_(log) {}
  void Show(std::string_view text, bool) override { log_.Info("Toast: " + std::string(text)); }

 private:
  engine::Log& log_;
};

}  // namespace carpool
