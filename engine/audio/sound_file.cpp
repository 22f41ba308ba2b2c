/*
 * Reads sound files into a common form, choosing the decoder by the file's first bytes and not by
 * its extension. Probing and full reading share the same path: a null samples pointer makes the
 * readers return once format and length are known. Failures travel back as false with a message,
 * which the two public functions turn into an empty optional.
 */
#include "engine/audio/sound_file.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace engine {

namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// A file shorter than four bytes fails the read, so it counts as not Ogg and goes on to ReadWav.
bool HasOggMagic(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  return in && std::memcmp(magic, "OggS", 4) == 0;
}

// The top byte is widened to unsigned before the shift, since shifting a promoted int by 24 could
// reach its sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A RIFF WAVE file of 16-bit PCM: its format and, with `samples`, its data.
bool ReadWav(const std::filesystem::path& file, SoundFileInfo& info, std::vector<float>* samples, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + file.string());
  unsigned char header[12];
  in.read(reinterpret_cast<char*>(header), 12);
  if (!in || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    return Fail(error, file.string() + " is neither Ogg Vorbis nor WAV");
  bool haveFormat = false;
  // Walks the chunks in file order until the sample data is found. The format must come before it,
  // because the frame count depends on the channels.
  while (in) {
    unsigned char chunk[8];
    in.read(reinterpret_cast<char*>(chunk), 8);
    if (!in) break;
    const uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::vector<unsigned char> fmt(size);
      in.read(reinterpret_cast<char*>(fmt.data()), size);
      if (!in || size < 16) return Fail(error, file.string() + ": a short format chunk");
      if (Le16(&fmt[0]) != 1 || Le16(&fmt[14]) != 16) return Fail(error, file.string() + ": only 16-bit PCM is read");
      info.channels = Le16(&fmt[2]);
      info.sampleRate = static_cast<int>(Le32(&fmt[4]));
      // Requiring a positive channel count here also keeps the division for the frame count from
      // dividing by zero.
      haveFormat = info.channels > 0 && info.sampleRate > 0;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, file.string() + ": data before the format");
      // Size is in bytes and a frame holds two per channel: 400 bytes of stereo make 100 frames. A
      // partial frame at the end is dropped.
      info.frames = size / (2 * info.channels);
      if (samples) {
        std::vector<unsigned char> raw(static_cast<size_t>(info.frames) * 2 * info.channels);
        in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
        if (!in) return Fail(error, file.string() + ": the data is cut short");
        samples->resize(raw.size() / 2);
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        for (size_t i = 0; i < samples->size(); ++i)
          (*samples)[i] = static_cast<int16_t>(Le16(&raw[2 * i])) / 32768.0f;
      }
      return true;
    } else {
      // RIFF pads chunks to an even length, so an unknown chunk of 5 bytes is skipped as 6.
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return Fail(error, file.string() + ": no sample data");
}

struct VorbisCloser {
  void operator()(OggVorbis_File* f) const {
    ov_clear(f);
    delete f;
  }
};

bool ReadOgg(const std::filesystem::path& file, SoundFileInfo& info, std::vector<float>* samples, std::string* error) {
  std::unique_ptr<OggVorbis_File, VorbisCloser> vf(new OggVorbis_File);
  if (ov_fopen(file.c_str(), vf.get()) != 0) {
    // After a failed open the struct may never have been initialized, so it is deleted directly,
    // bypassing the ov_clear in VorbisCloser.
    delete vf.release();
    return Fail(error, file.string() + " is not a readable Ogg Vorbis file");
  }
  const vorbis_info* vi = ov_info(vf.get(), -1);
  const ogg_int64_t total = ov_pcm_total(vf.get(), -1);
  if (!vi || total < 0) return Fail(error, file.string() + ": no length");
  info.sampleRate = static_cast<int>(vi->rate);
  info.channels = vi->channels;
  info.frames = total;
  if (!samples) return true;
  samples->clear();
  samples->reserve(static_cast<size_t>(total) * info.channels);
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    // One call may return fewer frames than requested, hence the loop until 0 marks the end. The
    // decoder hands out one array per channel, which the loops below interleave.
    const long got = ov_read_float(vf.get(), &pcm, 4096, &section);
    if (got == 0) break;
    if (got < 0) return Fail(error, file.string() + ": a damaged stream");
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < info.channels; ++c) samples->push_back(pcm[c][i]);
  }
  return true;
}

bool Read(const std::filesystem::path& file, SoundFileInfo& info, std::vector<float>* samples, std::string* error) {
  if (!std::filesystem::is_regular_file(file)) return Fail(error, "no sound file " + file.string());
  return HasOggMagic(file) ? ReadOgg(file, info, samples, error) : ReadWav(file, info, samples, error);
}

}  // namespace

std::optional<SoundFileInfo> ProbeSoundFile(const std::filesystem::path& file, std::string* error) {
  SoundFileInfo info;
  if (!Read(file, info, nullptr, error)) return std::nullopt;
  return info;
}

std::optional<SoundSamples> ReadSoundFile(const std::filesystem::path& file, std::string* error) {
  SoundSamples out;
  if (!Read(file, out.info, &out.samples, error)) return std::nullopt;
  // The frame count is taken again from the samples actually decoded, so it agrees with the
  // vector: 2000 stereo samples give 1000 frames.
  out.info.frames = static_cast<int64_t>(out.samples.size()) / (out.info.channels > 0 ? out.info.channels : 1);
  return out;
}

}  // namespace engine
