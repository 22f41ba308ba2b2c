#pragma once
// The player's account on the studio's server: one JSON request path for registering the
// device and logging in, and a ping of the server's host for the connectivity check. The
// null backend has no server: every request fails and nothing is pinged.
#include <functional>
#include <string>

namespace carpool {

struct AccountAnswer {
  bool transferred = false;  // the exchange completed (whatever the status)
  long status = 0;           // the HTTP status, 0 when nothing came back
  std::string body;          // the server's answer
  std::string error;         // why it failed
  bool Ok() const { return transferred && status >= 200 && status < 300; }
};

class Account {
 public:
  virtual ~Account() = default;
  virtual bool IsConfigured() const = 0;
  // POSTs `json` to the server's login path; `done` runs once, on the main thread.
  virtual void PostLogin(std::string json, std::function<void(const AccountAnswer&)> done) = 0;
  // Asks the server's host for any answer; `done(answered)` runs once, on the main thread.
  virtual void Ping(std::function<void(bool answered)> done) = 0;
};

class NullAccount final : public Account {
 public:
  bool IsConfigured() const override { return false; }
  void PostLogin(std::string, std::function<void(const AccountAnswer&)> done) override {
    if (done) done({false, 0, "", "no account server is configured"});
  }
  // With no server there is nothing to reach, and so nothing missing.
  void Ping(std::function<void(bool)> done) override {
    if (done) done(true);
  }
};

}  // namespace carpool
