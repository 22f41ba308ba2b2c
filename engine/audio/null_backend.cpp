/*
 * Imitates playback by bookkeeping alone: Load records a clip's length, Start stamps a voice with
 * the clock, and queries compare the time passed with that length. No timer runs, so a finished
 * one-shot is dropped when FindVoice or IsPlaying next asks for it.
 */
#include <algorithm>

#include "engine/audio/audio_backend.h"

namespace engine {

NullAudioBackend::NullAudioBackend(Clock clock) : clock_(std::move(clock)) {
  if (!clock_) {
    clock_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  }
}

bool NullAudioBackend::Load(int clip, const std::filesystem::path&, double seconds, std::string*) {
  clipSeconds_[clip] = seconds;
  return true;
}

int NullAudioBackend::Start(int clip, float gain, float pitch, bool loop) {
  auto it = clipSeconds_.find(clip);
  if (it == clipSeconds_.end()) return 0;
  const int voice = nextVoice_++;
  // The length is fixed here from the pitch: a 3 s clip at pitch 2 sounds for 1.5 s. The floor on
  // pitch keeps the divisor above zero.
  voices_[voice] = Voice{clip, gain, pitch, loop, clock_(), it->second / std::max(pitch, 1e-3f)};
  return voice;
}

void NullAudioBackend::SetGain(int voice, float gain) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void NullAudioBackend::Stop(int voice) { voices_.erase(voice); }

bool NullAudioBackend::IsPlaying(int voice) const { return FindVoice(voice) != nullptr; }

const NullAudioBackend::Voice* NullAudioBackend::FindVoice(int voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  // A looping voice skips the time check and lasts until Stop erases it.
  if (!it->second.loop && clock_() - it->second.start >= it->second.seconds) {
    voices_.erase(it);  // a one-shot that reached its end
    return nullptr;
  }
  return &it->second;
}

}  // namespace engine
