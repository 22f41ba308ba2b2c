#pragma once
// The device's vibrator: one-shot vibrations of a length and a strength, and a few fixed
// patterns by type. The null backend does nothing. Nothing vibrates while the player has
// switched vibration off (the preference "mute_vibration" is 1).
#include <cstdint>

namespace carpool {

enum class VibrationType : int {
  VibrationLight = 0,
  VibrationMedium = 1,
  VibrationHeavy = 2,
  VibrationPeak = 3,
  VibrationPop = 4,
  VibrationFail = 5,
  VibrationSuccess = 6,
};

class Vibration {
 public:
  // The strength that stands for "the device's own default".
  static constexpr int kDefaultAmplitude = -1;

  virtual ~Vibration() = default;
  // One of the fixed patterns (light 30 ms, medium 60 ms, heavy 80 ms, peak 40 ms, pop,
  // fail and success 80 ms).
  virtual void Vibrate(VibrationType type) = 0;
  // One vibration of `milliseconds` at `amplitude` (1..255, or kDefaultAmplitude); `cancel`
  // stops what is vibrating first.
  virtual void Vibrate(int64_t milliseconds, int amplitude, bool cancel) = 0;
  void Vibrate(int64_t milliseconds) { Vibrate(milliseconds, kDefaultAmplitude, false); }
  virtual bool HasVibrator() { return false; }
  virtual bool HasAmplitudeControl() { return false; }
  // Stops what is vibrating.
  virtual void Cancel() {}
};

class NullVibration final : public Vibration {
 public:
  using Vibration::Vibrate;
  void Vibrate(VibrationType) override {}
  void Vibrate(int64_t, int, bool) override {}
};

}  // namespace carpool
