// The SDL_mixer backend: the one audio file that includes SDL. SDL_mixer itself is opened
// on the first device: it brings in every decoder it knows and their libraries.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/platform/shared_library.h"

namespace engine {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kVoices = 32;

// SDL_mixer's device is one per process.
bool deviceOpen = false;

// The SDL_mixer functions the backend calls, found in the library on first use.
struct MixerLibrary {
  decltype(&Mix_Init) Init = nullptr;
  decltype(&Mix_Quit) Quit = nullptr;
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_LoadWAV) LoadWAV = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  std::string error;  // why the library is not there, empty when it is
};

const MixerLibrary& Mixer() {
  static const MixerLibrary library = [] {
    static SharedLibrary so("libSDL2_mixer-2.0.so.0");
    MixerLibrary m;
    const bool ok = so.Bind(m.Init, "Mix_Init") && so.Bind(m.Quit, "Mix_Quit") &&
                    so.Bind(m.OpenAudioDevice, "Mix_OpenAudioDevice") && so.Bind(m.CloseAudio, "Mix_CloseAudio") &&
                    so.Bind(m.AllocateChannels, "Mix_AllocateChannels") && so.Bind(m.LoadWAV, "Mix_LoadWAV") &&
                    so.Bind(m.QuickLoad_RAW, "Mix_QuickLoad_RAW") && so.Bind(m.FreeChunk, "Mix_FreeChunk") &&
                    so.Bind(m.PlayChannel, "Mix_PlayChannel") && so.Bind(m.HaltChannel, "Mix_HaltChannel") &&
                    so.Bind(m.Playing, "Mix_Playing") && so.Bind(m.Volume, "Mix_Volume");
    if (!ok) m.error = so.Error();
    return m;
  }();
  return library;
}

void StopAudioSubsystem() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// A chunk played at another pitch: the clip's frames resampled by linear interpolation, so
// that it sounds `pitch` times higher and lasts 1/pitch as long. Looping clips wrap at the
// end so the seam stays smooth.
struct Resampled {
  std::vector<Sint16> frames;
  Mix_Chunk* chunk = nullptr;
};

class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend() : owner_(kVoices, 0) {}
  ~SdlMixerBackend() override {
    Mixer().HaltChannel(-1);
    for (auto& [id, clip] : clips_) {
      for (auto& [key, pitched] : clip.pitched) Mixer().FreeChunk(pitched.chunk);
      Mixer().FreeChunk(clip.chunk);
    }
    Mixer().CloseAudio();
    Mixer().Quit();
    StopAudioSubsystem();
    deviceOpen = false;
  }

  std::string Name() const override { return "SDL_mixer"; }
  bool HasDevice() const override { return true; }

  bool Load(int clip, const std::filesystem::path& file, double, std::string* error) override {
    Mix_Chunk* chunk = Mixer().LoadWAV(file.c_str());
    if (!chunk) {
      if (error) *error = Mix_GetError();
      return false;
    }
    clips_[clip].chunk = chunk;
    return true;
  }

  int Start(int clip, float gain, float pitch, bool loop) override {
    auto it = clips_.find(clip);
    if (it == clips_.end()) return 0;
    Mix_Chunk* chunk = ChunkAt(it->second, pitch);
    // A free channel, with its volume set before it starts, so no frame plays louder.
    int channel = -1;
    for (int c = 0; c < kVoices && channel < 0; ++c)
      if (!Mixer().Playing(c)) channel = c;
    if (channel < 0) return 0;
    Mixer().Volume(channel, GainToChannelVolume(gain));
    if (Mixer().PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    const int voice = nextVoice_++;
    owner_[channel] = voice;
    return voice;
  }

  void SetGain(int voice, float gain) override {
    if (const int c = ChannelOf(voice); c >= 0) Mixer().Volume(c, GainToChannelVolume(gain));
  }

  void Stop(int voice) override {
    if (const int c = ChannelOf(voice); c >= 0) {
      Mixer().HaltChannel(c);
      owner_[c] = 0;
    }
  }

  bool IsPlaying(int voice) const override {
    const int c = ChannelOf(voice);
    return c >= 0 && Mixer().Playing(c);
  }

 private:
  struct Clip {
    Mix_Chunk* chunk = nullptr;
    std::map<int, Resampled> pitched;  // by pitch in thousandths
  };

  int ChannelOf(int voice) const {
    if (voice <= 0) return -1;
    auto it = std::find(owner_.begin(), owner_.end(), voice);
    return it == owner_.end() ? -1 : static_cast<int>(it - owner_.begin());
  }

  Mix_Chunk* ChunkAt(Clip& clip, float pitch) {
    const int key = static_cast<int>(std::lround(pitch * 1000.0f));
    if (key == 1000 || key <= 0) return clip.chunk;
    auto found = clip.pitched.find(key);
    if (found != clip.pitched.end()) return found->second.chunk;
    const double step = key / 1000.0;
    const auto* in = reinterpret_cast<const Sint16*>(clip.chunk->abuf);
    const size_t inFrames = clip.chunk->alen / (sizeof(Sint16) * kChannels);
    if (inFrames == 0) return clip.chunk;
    const auto outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(inFrames) / step));
    Resampled& out = clip.pitched[key];
    out.frames.resize(outFrames * kChannels);
    for (size_t i = 0; i < outFrames; ++i) {
      const double at = static_cast<double>(i) * step;
      const size_t a = std::min(static_cast<size_t>(at), inFrames - 1);
      const size_t b = (a + 1) % inFrames;
      const double t = at - static_cast<double>(a);
      for (int c = 0; c < kChannels; ++c) {
        const double v = in[a * kChannels + c] * (1 - t) + in[b * kChannels + c] * t;
        out.frames[i * kChannels + c] = static_cast<Sint16>(std::lround(v));
      }
    }
    out.chunk = Mixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(out.frames.data()),
                                  static_cast<Uint32>(out.frames.size() * sizeof(Sint16)));
    return out.chunk ? out.chunk : clip.chunk;
  }

  std::map<int, Clip> clips_;
  std::vector<int> owner_;  // the voice each channel plays, 0 for none
  int nextVoice_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixerBackend(std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<AudioBackend> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (deviceOpen) return fail("the sound device is already open");
  if (!Mixer().error.empty()) return fail("no sound library: " + Mixer().error);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("SDL audio did not start: ") + SDL_GetError());
  Mixer().Init(MIX_INIT_OGG);
  // No changes allowed: SDL converts to the device, and every chunk is 16-bit stereo at
  // 44100 Hz, which the pitch resampler relies on.
  if (Mixer().OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
    std::string why = std::string("no audio device: ") + Mix_GetError();
    Mixer().Quit();
    StopAudioSubsystem();
    return fail(why);
  }
  Mixer().AllocateChannels(kVoices);
  deviceOpen = true;
  return std::make_unique<SdlMixerBackend>();
}

}  // namespace engine
