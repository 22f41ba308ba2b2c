#pragma once
// The vibrator backend: one-shot vibrations as a phone's vibrator makes them, with the
// strength rules of its platform's versions, and the fixed patterns as one-shots of their
// length. On a desktop the "device" is described by a VibratorDevice (a recent phone with
// amplitude control unless told otherwise) and what it is asked to do goes to the log,
// one line per request ("Vibrate (30, 255, False): Effect called").
#include <cstdint>
#include <string>

#include "services/vibration/vibration.h"

namespace engine {
class World;
}

namespace carpool {

// What the platform reports about its vibrator.
struct VibratorDevice {
  int apiLevel = 34;            // the platform's version number; above 25 it has one-shot effects
  bool hasActivity = true;      // the running app can reach the vibrator at all
  bool hasVibrator = true;
  bool hasAmplitudeControl = true;
  int defaultAmplitude = -1;    // the platform's "default strength" constant
};

class VibrationModified final : public Vibration {
 public:
  // Which lines reach the log: none, information only, or information and warnings.
  enum class LogLevel { Disabled = 0, Info = 1, Warning = 2 };

  explicit VibrationModified(engine::World& world, VibratorDevice device = {});

  using Vibration::Vibrate;
  void Vibrate(VibrationType type) override;
  void Vibrate(int64_t milliseconds, int amplitude, bool cancel) override;
  bool HasVibrator() override;
  bool HasAmplitudeControl() override;
  void Cancel() override;

  // Everything is written on a desktop, where the log is all the vibrator there is.
  LogLevel logLevel = LogLevel::Warning;
  // The strength used for an asked strength of 0 (the platform's default, at least 1).
  int DefaultAmplitude() const { return defaultAmplitude_; }
  int ApiLevel() const { return apiLevel_; }
  bool IsInitialized() const { return initialized_; }
  // How many vibrations the device was asked to make.
  int Count() const { return count_; }

 private:
  // Reads what the device offers, once.
  void Initialize();
  // Whether the player switched vibration off.
  bool Muted() const;
  void LogAuto(const std::string& text, LogLevel level);

  engine::World& world_;
  VibratorDevice device_;
  bool hasVibratorObject_ = false;
  int defaultAmplitude_ = 255;
  int apiLevel_ = 1;
  bool initialized_ = false;
  int count_ = 0;
};

}  // namespace carpool
