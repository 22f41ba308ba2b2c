#pragma once
// The game's sound files (Ogg Vorbis or 16-bit PCM WAV) read without a device: their
// length for the silent backend, their samples for the sound tools and the tests.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SoundFileInfo {
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;  // samples per channel
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Decoded samples in -1..1, channels interleaved.
struct SoundSamples {
  SoundFileInfo info;
  std::vector<float> samples;
};

// The rate, channels and length of a sound file; empty with `error` set when it is not one.
std::optional<SoundFileInfo> ProbeSoundFile(const std::filesystem::path& file, std::string* error = nullptr);
// Every sample of a sound file.
std::optional<SoundSamples> ReadSoundFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
