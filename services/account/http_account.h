#pragma once
// The account server over the web: POSTs of JSON to "<address>/account/login", and a ping
// that asks the server's host for its root page (any answer counts). The address must be
// https; plain http is taken only for 127.0.0.1, where the tests serve.
#include <memory>
#include <string>
#include <string_view>

#include "services/account/account.h"

namespace engine {
class World;
}

namespace carpool {

inline constexpr const char* kAccountLoginPath = "/account/login";

// Whether `url` may be the account server's address (https, or http on 127.0.0.1).
bool IsAccountUrl(std::string_view url);

class HttpAccount final : public Account {
 public:
  // An address that IsAccountUrl refuses configures nothing (and says so in the log).
  HttpAccount(engine::World& world, std::string url);
  ~HttpAccount() override;

  bool IsConfigured() const override { return !url_.empty(); }
  void PostLogin(std::string json, std::function<void(const AccountAnswer&)> done) override;
  void Ping(std::function<void(bool answered)> done) override;
  // The address the login requests go to.
  std::string LoginUrl() const;

 private:
  engine::World& world_;
  std::string url_;  // without a trailing slash
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace carpool
