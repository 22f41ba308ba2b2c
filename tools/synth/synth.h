#pragma once
// carpool-synth's sounds: every sound of the game made from a seed, and written as
// Ogg Vorbis files named after the sound ("DragonPop.ogg", ...), mono at 44100 Hz.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace carpool::synth {

inline constexpr uint64_t kDefaultSeed = 20240611;

struct MadeSound {
  std::string name;            // the sound's name as the game knows it
  std::vector<float> samples;  // mono, -1..1, at 44100 Hz
  bool loops = false;          // the music: its end joins its start
};

// Every sound of the game, in the order of the game's sound names.
std::vector<MadeSound> MakeSounds(uint64_t seed = kDefaultSeed);

// Encodes mono samples as Ogg Vorbis; the same samples and serial give the same bytes.
bool WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& samples, int serial,
                    std::string* error);

// Writes every sound into `folder`; false with `error` set when a file cannot be written.
bool WriteSounds(const std::filesystem::path& folder, uint64_t seed, std::vector<std::string>& lines,
                 std::string* error);

}  // namespace carpool::synth
