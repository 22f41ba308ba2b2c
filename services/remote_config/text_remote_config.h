#pragma once
// A remote configuration served in-process from a JSON text: an object whose members are
// the keys (a text member is the value as it stands; any other member is its compact JSON).
// Fetches and activations finish in the next frame on the main thread, as a server's would;
// a text that is not such an object, or no text, is a failed fetch. Used where the values come
// from a file or a test rather than a server.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/remote_config/remote_config.h"

namespace engine {
class World;
}

namespace carpool {

class TextRemoteConfig final : public RemoteConfig, public std::enable_shared_from_this<TextRemoteConfig> {
 public:
  explicit TextRemoteConfig(engine::World& world, std::optional<std::string> answer = std::nullopt)
      : world_(world), answer_(std::move(answer)) {}

  // What the next fetches find; nothing: the source cannot be reached.
  void SetAnswer(std::optional<std::string> answer) { answer_ = std::move(answer); }

  void Fetch(std::function<void(bool fetched)> done) override;
  void Activate(std::function<void(bool activated)> done) override;
  std::optional<std::string> GetString(std::string_view key) const override;

 private:
  using Values = std::map<std::string, std::string, std::less<>>;
  static std::optional<Values> Read(const std::string& text);

  engine::World& world_;
  std::optional<std::string> answer_;
  std::optional<Values> fetched_;
  Values active_;
};

}  // namespace carpool
