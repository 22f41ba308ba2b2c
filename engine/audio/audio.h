#pragma once
// The audio engine of a world: clips loaded from sound files, the mixer with its levels,
// and the sources that play clips through its groups. It starts silent (the null
// backend keeps every state without a device); OpenDevice makes it heard. Without a
// device the game goes on silently.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"
#include "engine/core/world_part.h"

namespace engine {

class AudioSource;
class World;

// A sound file, loaded once per world and kept until the world goes.
class AudioClip {
 public:
  const std::string& Name() const { return name_; }  // the file's name without its extension
  const std::filesystem::path& File() const { return file_; }
  int Frequency() const { return frequency_; }
  int Channels() const { return channels_; }
  int64_t Samples() const { return samples_; }  // per channel
  double Length() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0; }

 private:
  friend class Audio;
  int id_ = 0;
  std::string name_;
  std::filesystem::path file_;
  int frequency_ = 0;
  int channels_ = 0;
  int64_t samples_ = 0;
};

class Audio : public WorldPart {
 public:
  explicit Audio(World& world);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the sound device through SDL_mixer. When none opens it says why in the log
  // (and in `error`), keeps the silent backend and returns false.
  bool OpenDevice(std::string* error = nullptr);
  // Back to the silent backend.
  void CloseDevice();
  // Plays through `backend` from now on: what played stops, the clips are loaded into it.
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *backend_; }
  bool HasDevice() const { return backend_->HasDevice(); }

  AudioMixer& Mixer() { return mixer_; }
  const AudioMixer& Mixer() const { return mixer_; }

  // Loads a sound file (Ogg Vorbis or WAV) once; the same file again gives the same clip.
  // Null, with `error` set and a warning in the log, when it cannot be read.
  const AudioClip* LoadClip(const std::filesystem::path& file, std::string* error = nullptr);
  // Loads every .ogg and .wav file of a folder, in name order; how many loaded.
  int LoadClips(const std::filesystem::path& folder);
  // A loaded clip by name (the file's name without extension); null when none is loaded.
  const AudioClip* FindClip(std::string_view name) const;

  // Stops every source.
  void StopAll();

 private:
  friend class AudioSource;
  int Start(AudioSource& source);
  void Stop(AudioSource& source);
  void ApplyGains();
  float GainOf(const AudioSource& source) const;

  World& world_;
  AudioMixer mixer_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<std::unique_ptr<AudioClip>> clips_;
  std::vector<AudioSource*> playing_;  // sources that started a voice
};

// Plays one clip at a time through a mixer group, like a speaker on its node.
// Volume applies at once, also while playing; pitch and loop apply from the next Play.
// A source stops when it is disabled or destroyed.
class AudioSource : public Component {
 public:
  const AudioClip* Clip() const { return clip_; }
  void SetClip(const AudioClip* clip);
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);  // 1 plays as recorded, 2 an octave higher and twice as fast; 0.1..3
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }  // plays when the source starts
  const MixerGroup* Output() const { return output_; }
  void SetOutput(const MixerGroup* group);  // a group of the world's mixer; null: the master alone

  // Plays the clip from its beginning (again, if it was playing); nothing without a clip.
  void Play();
  void Stop();
  bool IsPlaying() const;

  static constexpr float kLowestPitch = 0.1f;
  static constexpr float kHighestPitch = 3.0f;

 protected:
  void OnStarted() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  friend class Audio;
  const AudioClip* clip_ = nullptr;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  const MixerGroup* output_ = nullptr;
  int voice_ = 0;
};

}  // namespace engine
