#pragma once
// The device's vibrator, by pattern. The null backend does nothing.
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
  virtual ~Vibration() = default;
  virtual void Vibrate(VibrationType type) = 0;
};

class NullVibration final : public Vibration {
 public:
  void Vibrate(VibrationType) override {}
};

}  // namespace carpool
