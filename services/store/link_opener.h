#pragma once
// Opens a web page for the player (the game's page in the app store). Every address opened
// is logged; on a desktop the system's browser shows it, elsewhere the log is all.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace carpool {

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void Open(std::string_view url) = 0;
};

class LoggedLinks final : public LinkOpener {
 public:
  // `system` opens the page in the system's browser, when there is one.
  explicit LoggedLinks(engine::Log& log, std::function<bool(const std::string&)> system = {}) : log_(log), system_(std::move(system)) {}
  void Open(std::string_view url) override {
    last = std::string(url);
    log_.Info("Opening the page " + last);
    if (system_ && !system_(last)) log_.Warning("The system could not open the page " + last);
  }
  std::string last;  // the last address opened

 private:
  engine::Log& log_;
  std::function<bool(const std::string&)> system_;
};

}  // namespace carpool
