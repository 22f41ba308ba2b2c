#pragma once
// The device's account at the studio's server, and the first-start privacy step of the
// loading screen. Registration and login are one JSON POST each; the install is known by
// its own "UniqueID", made once and kept. A successful login's token is kept in the
// player's folder, readable by the owner only, and never written to the log.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frame/managers/singleton.h"
#include "services/account/account_records.h"

namespace engine {
class Node;
}

namespace carpool {

// The file in the player's folder that keeps the last login's token and its expiry.
inline constexpr const char* kAccountTokenFile = "AccountToken.json";

class LoginHandler : public Singleton<LoginHandler> {
 public:
  using Singleton::Singleton;

  // A test device's id to log in as instead of this install's; empty (the default) sends
  // the install's own. A setting, for the server team's test accounts.
  std::string dummyDeviceId;
  bool isCheckNetwork = true;
  std::string appVersion;
  std::string privacyPolicyUrl;  // the page the privacy panel's link opens

  engine::Node* privacyCanvas = nullptr;      // holds the two panels below
  engine::Node* privacyPanel = nullptr;       // the agreement
  engine::Node* noConnectionPanel = nullptr;  // up while the server's host does not answer

  // The player's name and avatar as the registration sends them.
  std::string PlayerName() const;
  std::string PlayerAvatar() const;
  // The install's identifier: "UniqueID", made (a lower-case GUID) and stored on first use.
  std::string GetUniqueIME();

  // The two request bodies.
  MyData RegistrationData();
  MyData LoginData();

  // Registers the device and profile; `done` runs once the answer (or failure) is in.
  void SetDataV2(std::function<void()> done = {});
  // Logs in; keeps the answer's token. `done` runs once the answer (or failure) is in.
  void FetchBackDataFromServer(std::function<void()> done = {});

  // The first-start privacy step: shows the privacy panel (when the player has not agreed)
  // and runs `action` once they agree.
  void StartLoginCheck(std::function<void()> action);
  void AgreeClick();
  void RetryClick();
  void OpenUrl(const std::string& url);
  // Pings the account server's host every second until it answers, showing the
  // no-connection panel meanwhile; with no server configured there is nothing to check.
  void SetUpInternetConnection();
  bool CheckingConnection() const { return checking_; }

  std::filesystem::path TokenPath() const;

 protected:
  void OnDestroyed() override;

 private:
  void Ping();
  void AfterPing(bool answered);
  void Show(engine::Node* node, bool shown);
  void KeepToken(const DataObject& data);

  std::function<void()> _loadingAction;
  bool checking_ = false;
  // Answers that come back after the handler is gone find this expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace carpool
