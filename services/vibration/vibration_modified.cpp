/*
 * Works out what the described device would do with each request and writes that to the log. Typed
 * vibrations become a length and go through the three-argument Vibrate, which checks the mute
 * preference, reads the device on first use and settles the strength by platform version.
 */
#include "services/vibration/vibration_modified.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/preference_keys.h"

namespace carpool {

namespace {

// Platform versions: one-shot effects with a strength came with 26.
constexpr int kLastLegacyApi = 25;

}  // namespace

VibrationModified::VibrationModified(engine::World& world, VibratorDevice device) : world_(world), device_(device) {}

// Read again for each request, so a change of the preference applies from the next vibration.
bool VibrationModified::Muted() const {
  return world_.Service<engine::Storage>().Prefs().GetInt(PrefKeys::MuteVibration) == 1;
}

void VibrationModified::LogAuto(const std::string& text, LogLevel level) {
  if (level == LogLevel::Info && logLevel != LogLevel::Disabled) world_.GetLog().Info(text);
  if (level == LogLevel::Warning && logLevel == LogLevel::Warning) world_.GetLog().Warning(text);
}

void VibrationModified::Initialize() {
  if (initialized_) return;
  apiLevel_ = device_.apiLevel;
  if (device_.hasActivity) {
    hasVibratorObject_ = true;
    // A device default of -1 is raised to 1 here; on older versions the field keeps its 255.
    if (apiLevel_ > kLastLegacyApi) defaultAmplitude_ = std::clamp(device_.defaultAmplitude, 1, 255);
  }
  LogAuto("Vibration component initialized", LogLevel::Info);
  initialized_ = true;
}

void VibrationModified::Vibrate(VibrationType type) {
  switch (type) {
    case VibrationType::VibrationLight: Vibrate(30, kDefaultAmplitude, false); return;
    case VibrationType::VibrationMedium: Vibrate(60, kDefaultAmplitude, false); return;
    case VibrationType::VibrationHeavy: Vibrate(80, kDefaultAmplitude, false); return;
    // The fixed patterns, as one-shots of their length.
    case VibrationType::VibrationPeak: Vibrate(40, kDefaultAmplitude, false); return;
    case VibrationType::VibrationPop:
    case VibrationType::VibrationFail:
    case VibrationType::VibrationSuccess: Vibrate(80, kDefaultAmplitude, false); return;
  }
  // Reached only by a value outside the enum, since each named type returns above.
  world_.GetLog().Info("Vibration not available");
}

void VibrationModified::Vibrate(int64_t milliseconds, int amplitude, bool cancel) {
  // The switch holds for every vibration, also the short buzzes of coins and stars.
  if (Muted()) return;
  Initialize();
  // Captures amplitude by reference, so each line shows the strength at that moment: the warning
  // has the one asked for, the effect line the one settled on.
  auto line = [&](const char* what) {
    return fmt::format("Vibrate ({}, {}, {}){}", milliseconds, amplitude, cancel ? "True" : "False", what);
  };
  if (!HasVibrator()) {
    LogAuto(line(": Device doesn't have Vibrator"), LogLevel::Warning);
    return;
  }
  if (cancel) Cancel();
  // Counted after the checks, so muted requests and those without a vibrator are left out.
  ++count_;
  if (apiLevel_ > kLastLegacyApi) {
    // Negative values, kDefaultAmplitude among them, mean full strength: a request for 30 ms at -1
    // is logged as 30, 255.
    if (amplitude < 0 || amplitude > 255) {
      amplitude = 255;
    } else {
      const bool control = HasAmplitudeControl();
      if (amplitude != 255 && !control)
        LogAuto(line(": Device doesn't have Amplitude Control, but Amplitude was set"), LogLevel::Warning);
      if (amplitude == 0) amplitude = defaultAmplitude_;
      // Comes last so that it also overrides the default put in for 0: without amplitude control
      // the strength is 255.
      if (!control) amplitude = 255;
    }
    LogAuto(line(": Effect called"), LogLevel::Info);
  } else {
    LogAuto(line(": Legacy called"), LogLevel::Info);
  }
}

bool VibrationModified::HasVibrator() {
  Initialize();
  return hasVibratorObject_ && device_.hasVibrator;
}

bool VibrationModified::HasAmplitudeControl() {
  Initialize();
  return hasVibratorObject_ && apiLevel_ > kLastLegacyApi && device_.hasAmplitudeControl;
}

void VibrationModified::Cancel() {
  // Does not initialize by itself: before the first request or query there is nothing to cancel.
  if (!hasVibratorObject_) return;
  LogAuto("Cancel (): Called", LogLevel::Info);
}

}  // namespace carpool
