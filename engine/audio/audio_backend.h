#pragma once
// What the audio engine asks of a sound device. The engine numbers clips and keeps the
// levels; a backend decodes files and plays voices at a given linear gain.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // "SDL_mixer", or "null" for the silent backend.
  virtual std::string Name() const = 0;
  // Whether sound reaches a device.
  virtual bool HasDevice() const = 0;
  // Makes clip number `clip` from a sound file that the engine has already read as one.
  virtual bool Load(int clip, const std::filesystem::path& file, double seconds, std::string* error) = 0;
  // Starts a clip; a voice number above 0, or 0 when nothing could play.
  virtual int Start(int clip, float gain, float pitch, bool loop) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  virtual void Stop(int voice) = 0;
  // Whether the voice still sounds (a one-shot stops by itself at its end).
  virtual bool IsPlaying(int voice) const = 0;
};

// The silent backend: no device, the same state. A one-shot plays for its length divided
// by its pitch on the backend's clock (real time unless a test hands it one).
class NullAudioBackend final : public AudioBackend {
 public:
  using Clock = std::function<double()>;  // seconds
  struct Voice {
    int clip = 0;
    float gain = 0;
    float pitch = 1;
    bool loop = false;
    double start = 0;
    double seconds = 0;  // how long a one-shot sounds
  };

  explicit NullAudioBackend(Clock clock = {});

  std::string Name() const override { return "null"; }
  bool HasDevice() const override { return false; }
  bool Load(int clip, const std::filesystem::path& file, double seconds, std::string* error) override;
  int Start(int clip, float gain, float pitch, bool loop) override;
  void SetGain(int voice, float gain) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;

  // The voice as it was started and last set; null once it stopped or ended.
  const Voice* FindVoice(int voice) const;

 private:
  Clock clock_;
  std::map<int, double> clipSeconds_;
  mutable std::map<int, Voice> voices_;
  int nextVoice_ = 1;
};

// The SDL_mixer backend on the current SDL audio driver (SDL_AUDIODRIVER: the real one,
// "dummy", or "disk" with SDL_DISKAUDIOFILE to record what a player hears): 44100 Hz,
// 16-bit stereo, 32 voices. Null with `error` set when no device opens; one per process.
std::unique_ptr<AudioBackend> OpenSdlMixerBackend(std::string* error);
// The browser build's device: Web Audio, which decodes the OGG clips itself. Null with `error`
// set when the browser has none; one per page.
std::unique_ptr<AudioBackend> OpenWebAudioBackend(std::string* error);

}  // namespace engine
