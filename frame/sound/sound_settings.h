#pragma once
// The game's sound list and its mixer levels (assets/data/sounds.json): which clip each
// named sound plays, through which mixer group, how loud, and whether it also vibrates.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/sound/sound.h"
#include "services/vibration/vibration.h"

namespace engine {
class AudioMixer;
class AudioSource;
class Log;
class World;
struct MixerGroup;
}  // namespace engine

namespace carpool {

class SoundManager;

// A name as written in the data and the log ("CartLeave", "SFX", "VibrationLight").
const char* SoundNameText(SoundName name);
const char* SoundTypeText(SoundType type);
const char* VibrationTypeText(VibrationType type);
std::optional<SoundName> SoundNameFromText(std::string_view text);

class SoundSettings {
 public:
  // One entry of the list.
  struct Sound {
    SoundName name = SoundName::DragonPop;
    SoundType type = SoundType::SFX;
    std::string audioClip;  // the sound file under sounds/, e.g. "CartLeave.ogg"
    bool loop = false;
    bool playRandomClip = false;  // read, not acted on
    bool playOnAwake = false;
    float m_volume = 1;
    float m_pitch = 1;
    bool isVibration = false;
    VibrationType vibrationType = VibrationType::VibrationLight;
    engine::AudioSource* source = nullptr;  // made by Initialize

    float volume() const;  // m_volume within 0..1
    float pitch() const { return m_pitch; }
  };

  // The levels the mixer starts at, 0..1.
  float masterVolume = 1;
  float sfxVolume = 1;
  float uiVolume = 1;
  float musicVolume = 1;
  bool mute = false;
  std::vector<Sound> Sounds;
  engine::AudioMixer* audioMixer = nullptr;  // set by Initialize

  // Reads the asset by member name; missing members keep their defaults, an entry whose
  // name is not a sound is left out with a warning.
  static SoundSettings Load(engine::World& world, const std::string& assetPath = "data/sounds.json");

  // One child of the manager per sound, named after it, with its source set up; then the levels.
  void Initialize(SoundManager& manager);

  // Each level 0..1 as value × 80 − 80 dB on "volume", "sfx", "ui" and "music"; 0 or less
  // silences its group. While muted the master stays silent.
  void SetVolume(float master, float sfx, float ui, float music);
  // Muting silences the master; un-muting puts it back at masterVolume.
  void SetIsMute(bool value);
  bool isMute() const { return mute; }

  // The first mixer group of a sound type ("SFX", "UI", "Music"); null without a mixer.
  const engine::MixerGroup* SourceOutputAudioMixerGroup(SoundType type) const;
  // The first entry with that name, or null.
  Sound* Find(SoundName name);

 private:
  void ApplyMaster();
  engine::Log* log_ = nullptr;
  std::optional<float> loggedMaster_;  // the master level last logged: a change is said once
};

}  // namespace carpool
