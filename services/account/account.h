#pragma once
// The player's account on the studio's server: the device registers and logs in. The
// null backend has no server and answers every login with a failure.
#include <functional>
#include <string>

namespace carpool {

struct LoginResult {
  bool success = false;
  std::string body;   // the server's answer
  std::string error;  // why it failed
};

class Account {
 public:
  virtual ~Account() = default;
  virtual bool IsConfigured() const = 0;
  // Logs in with the device's id; `done` runs once on the main thread.
  virtual void Login(const std::string& deviceId, std::function<void(const LoginResult&)> done) = 0;
};

class NullAccount final : public Account {
 public:
  bool IsConfigured() const override { return false; }
  void Login(const std::string&, std::function<void(const LoginResult&)> done) override {
    if (done) done({false, "", "no account server is configured"});
  }
};

}  // namespace carpool
