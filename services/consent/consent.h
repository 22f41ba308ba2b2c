#pragma once
// The player's privacy choice and who must hear it (the ad network). The null backend
// keeps the choice for the session only.
namespace carpool {

class Consent {
 public:
  virtual ~Consent() = default;
  virtual bool HasChoice() const = 0;
  virtual bool Accepted() const = 0;
  // Keeps the player's choice and passes it on to the ad network.
  virtual void Record(bool accepted) = 0;
  // Asks the consent platform to refresh what it knows of the player's choice.
  virtual void RequestInfoUpdate() {}
};

class NullConsent final : public Consent {
 public:
  bool HasChoice() const override { return hasChoice_; }
  bool Accepted() const override { return accepted_; }
  void Record(bool accepted) override {
    hasChoice_ = true;
    accepted_ = accepted;
  }

 private:
  bool hasChoice_ = false;
  bool accepted_ = false;
};

}  // namespace carpool
