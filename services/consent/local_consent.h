#pragma once
// Our own consent platform: it keeps the player's choice in the preferences store (so a
// wipe of the preferences forgets it, as it forgets the consent screens' flags) and tells
// the ad network at once.
#include <string>

#include "services/consent/consent.h"

namespace engine {
class Log;
class Preferences;
}  // namespace engine

namespace carpool {

class Advertising;

class LocalConsent final : public Consent {
 public:
  // The platform's own key in the preferences store: 1 consented, 0 declined.
  static constexpr const char* kChoiceKey = "LocalConsentChoice";

  LocalConsent(engine::Preferences& prefs, Advertising& ads, engine::Log& log);

  bool HasChoice() const override;
  bool Accepted() const override;
  void Record(bool accepted) override;
  void RequestInfoUpdate() override;
  // How often the information update was asked for in this session.
  int InfoUpdates() const { return infoUpdates_; }

 private:
  engine::Preferences& prefs_;
  Advertising& ads_;
  engine::Log& log_;
  int infoUpdates_ = 0;
};

}  // namespace carpool
