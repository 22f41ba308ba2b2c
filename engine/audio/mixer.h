#pragma once
// The mixer: named groups under a master, each with an exposed level in decibels.
// A sound's gain is its own volume times its group's gain times the master's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The quietest level: at or below it a group is silent.
inline constexpr float kSilentDecibels = -80.0f;
// The loudest level a parameter takes.
inline constexpr float kLoudestDecibels = 20.0f;

// A setting of 0..1 as a level: value × 80 − 80 dB (1 is 0 dB, 0.5 is −40 dB, 0 is silence).
float LevelToDecibels(float value);
// A level as a linear gain: 10^(dB/20), and exactly 0 at or below −80 dB.
float DecibelsToGain(float decibels);
// A linear gain as SDL_mixer's channel volume, 0..128.
int GainToChannelVolume(float gain);

struct MixerGroup {
  std::string name;       // "SFX", "UI", "Music"
  std::string parameter;  // its exposed level: "sfx", "ui", "music"
};

class AudioMixer {
 public:
  // The exposed level of the master, which every group plays under.
  static constexpr std::string_view kMasterParameter = "volume";

  // The game's mixer: groups "SFX", "UI" and "Music" with levels "sfx", "ui" and "music".
  AudioMixer();
  explicit AudioMixer(std::vector<MixerGroup> groups);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::vector<MixerGroup>& Groups() const { return groups_; }
  // The first group with this name; null when there is none.
  const MixerGroup* FindGroup(std::string_view name) const;

  // Sets an exposed level, clamped to −80..20 dB; false for a name the mixer does not expose.
  bool SetFloat(std::string_view parameter, float decibels);
  // The level of an exposed parameter; empty for a name the mixer does not expose.
  std::optional<float> GetFloat(std::string_view parameter) const;

  // The linear gain of a group under the master (a null group plays under the master alone).
  float GainOf(const MixerGroup* group) const;

  // Called after every change of a level (the audio engine re-applies the gains of playing sounds).
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  float* Find(std::string_view parameter);
  std::vector<MixerGroup> groups_;
  float master_ = 0;
  std::vector<float> levels_;  // one per group, in dB
  std::function<void()> listener_;
};

}  // namespace engine
