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
  // The fetched value of `key`, if any.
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
