/*
 * Keeps every level in decibels and turns it into a linear gain only when asked. Levels are
 * written and read through one lookup by parameter name, and groups_ and levels_ run in parallel,
 * so a group's position is also the index of its level.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float LevelToDecibels(float value) { return std::max(kSilentDecibels, value * 80.0f - 80.0f); }

float DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDecibels)) return 0.0f;  // also NaN: silence rather than noise
  return std::pow(10.0f, decibels / 20.0f);
}

// Gains above 1 are capped at 128, while zero, negative and NaN gains give 0; 0.5 gives 64.
int GainToChannelVolume(float gain) {
  if (!(gain > 0)) return 0;
  return static_cast<int>(std::lround(std::min(gain, 1.0f) * 128.0f));
}

AudioMixer::AudioMixer() : AudioMixer({{"SFX", "sfx"}, {"UI", "ui"}, {"Music", "music"}}) {}

// levels_ is sized from the member because the argument has been moved from by then, which needs
// groups_ declared before levels_. Every group starts at 0 dB, a gain of 1.
AudioMixer::AudioMixer(std::vector<MixerGroup> groups) : groups_(std::move(groups)), levels_(groups_.size(), 0.0f) {}

const MixerGroup* AudioMixer::FindGroup(std::string_view name) const {
  for (const MixerGroup& group : groups_)
    if (group.name == name) return &group;
  return nullptr;
}

float* AudioMixer::Find(std::string_view parameter) {
  if (parameter == kMasterParameter) return &master_;
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].parameter == parameter) return &levels_[i];
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  float* level = Find(parameter);
  if (!level) return false;
  *level = std::isnan(decibels) ? kSilentDecibels : std::clamp(decibels, kSilentDecibels, kLoudestDecibels);
  // Runs after the level is stored, so a listener that asks for gains gets the new ones.
  if (listener_) listener_();
  return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
  const float* level = const_cast<AudioMixer*>(this)->Find(parameter);
  if (!level) return std::nullopt;
  return *level;
}

float AudioMixer::GainOf(const MixerGroup* group) const {
  float gain = DecibelsToGain(master_);
  if (group) {
    // The index comes from the pointer's place in groups_, so the group must be an element of this
    // mixer. With master and group both at -20 dB the gain is 0.1 * 0.1 = 0.01.
    const auto index = static_cast<size_t>(group - groups_.data());
    if (index < groups_.size()) gain *= DecibelsToGain(levels_[index]);
  }
  return gain;
}

}  // namespace engine
