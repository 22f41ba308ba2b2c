/*
 * Stores the consent choice as an integer preference and forwards it to the advertising service,
 * both when it is recorded and again at construction if one is already stored.
 */
#include "services/consent/local_consent.h"

#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "services/ads/advertising.h"

namespace carpool {

LocalConsent::LocalConsent(engine::Preferences& prefs, Advertising& ads, engine::Log& log) : prefs_(prefs), ads_(ads), log_(log) {
  // A choice made in an earlier session reaches the network of this one.
  if (HasChoice()) ads_.SetConsent(Accepted());
}

bool LocalConsent::HasChoice() const { return prefs_.HasKey(kChoiceKey); }

// A missing key also reads as false, so only HasChoice tells a refusal from a choice not yet made.
bool LocalConsent::Accepted() const { return prefs_.GetInt(kChoiceKey, 0) == 1; }

void LocalConsent::Record(bool accepted) {
  prefs_.SetInt(kChoiceKey, accepted ? 1 : 0);
  ads_.SetConsent(accepted);
  log_.Info(accepted ? "Consent: the player consents" : "Consent: the player declines");
}

void LocalConsent::RequestInfoUpdate() {
  ++infoUpdates_;
  log_.Info(std::string("Consent: information updated (") + (HasChoice() ? (Accepted() ? "consented" : "declined") : "no choice yet") + ")");
}

}  // namespace carpool
