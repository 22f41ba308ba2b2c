#pragma once
// The remote configuration served by a studio's own web server: a GET of one address whose
// answer is a JSON object of keys, {"GameDifficulty": "{\"useEasyPossibility\":true,...}"}.
// A key whose value is a string reads as that string; any other value reads as its compact
// JSON text, so {"GameDifficulty": {...}} works too. A fetch makes new values current only
// once the whole answer has been read and taken, on the main thread, just before `done` runs.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/remote_config/remote_config.h"

namespace engine {
class World;
}

namespace carpool {

using RemoteValues = std::map<std::string, std::string, std::less<>>;

inline constexpr size_t kMostRemoteConfigBytes = 256 * 1024;

// The values of a remote-configuration answer; empty when it is not a JSON object.
std::optional<RemoteValues> ParseRemoteValues(std::string_view body);

class HttpRemoteConfig final : public RemoteConfig {
 public:
  // `url` must be an http or https address; anything else fetches nothing.
  HttpRemoteConfig(engine::World& world, std::string url);
  ~HttpRemoteConfig() override;

  void Fetch(std::function<void(bool fetched)> done) override;
  std::optional<std::string> GetString(std::string_view key) const override;

 private:
  engine::World& world_;
  std::string url_;
  RemoteValues values_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace carpool
