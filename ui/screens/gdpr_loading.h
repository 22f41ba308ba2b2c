#pragma once
// The first start, in order, while the splash is up: the privacy dialog (until the player
// has accepted it once), the loading screen's privacy step (until the player has agreed to
// it once), the account login (when an account server is configured), then the interface
// starts as on every other day.
#include "engine/core/component.h"

namespace engine {
class World;
}

namespace carpool {

class LoginHandler;
class PrivacyAndGDPRDialog;
class UiManager;

class GDPRLoading : public engine::Component {
 public:
  engine::Node* loadingBg = nullptr;
  engine::Node* splashScreen = nullptr;
  float splashSeconds = 1.0f;  // the splash alone before the dialog comes up (real time)
  UiManager* ui = nullptr;
  PrivacyAndGDPRDialog* dialog = nullptr;
  LoginHandler* login = nullptr;

  // Whether this start has anything to do before the interface: a consent still to give or
  // an account server to log in to.
  static bool Needed(engine::World& world, bool accountConfigured);
  // The interface has been started.
  bool Done() const { return done_; }

 protected:
  void OnStarted() override;

 private:
  void ShowDialog();
  void LoadingStep();
  void Proceed();
  void StartInterface();

  bool done_ = false;
};

}  // namespace carpool
