#pragma once
// Values the studio tunes from its server (the difficulty tuning). The null backend has
// none, so every reader keeps its default.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace carpool {

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  // Fetches the values; `done` runs once on the main thread, true when new values arrived.
  virtual void Fetch(std::function<void(bool fetched)> done) = 0;
  // Makes the values of the last fetch the ones GetString answers; `done` runs once on the
  // main thread. A backend whose fetched values answer at once needs nothing more.
  virtual void Activate(std::function<void(bool activated)> done) {
    if (done) done(true);
  }
  // The active value of `key`, if any.
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;
};

class NullRemoteConfig final : public RemoteConfig {
 public:
  void Fetch(std::function<void(bool)> done) override {
    if (done) done(false);
  }
  std::optional<std::string> GetString(std::string_view) const override { return std::nullopt; }
};

}  // namespace carpool
