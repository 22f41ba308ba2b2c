// The audio engine: levels in decibels, the mixer's groups, sources on the silent backend,
// and what a player hears through SDL_mixer, recorded by SDL's disk audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_file.h"
#include "engine/core/world.h"
#include "support/test_world.h"
#include "support/scoped_env.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::NullAudioBackend;
using engine::World;

namespace {

std::filesystem::path Sounds() { return testing_support::ShippedAssets() / "sounds"; }

TEST(AudioLevels, SettingsBecomeDecibelsAndGains) {
  struct Row {
    float level, decibels;
  };
  for (const Row& row : {Row{1, 0}, Row{0.5f, -40}, Row{0.75f, -20}, Row{0.25f, -60}, Row{0, -80}, Row{-1, -80}}) {
    EXPECT_FLOAT_EQ(engine::LevelToDecibels(row.level), row.decibels) << "level " << row.level;
  }
  struct GainRow {
    float decibels, gain;
    int channelVolume;
  };
  for (const GainRow& row : {GainRow{0, 1, 128}, GainRow{-6.0206f, 0.5f, 64}, GainRow{-20, 0.1f, 13},
                             GainRow{-40, 0.01f, 1}, GainRow{-79.9f, 1.0116e-4f, 0}, GainRow{-80, 0, 0},
                             GainRow{-120, 0, 0}, GainRow{6.0206f, 2, 128}, GainRow{NAN, 0, 0}}) {
    const float gain = engine::DecibelsToGain(row.decibels);
    EXPECT_NEAR(gain, row.gain, row.gain * 1e-3f) << row.decibels << " dB";
    EXPECT_EQ(engine::GainToChannelVolume(gain), row.channelVolume) << row.decibels << " dB";
  }
}

TEST(AudioMixer, GroupsPlayUnderTheMasterWithTheirOwnLevels) {
  AudioMixer mixer;
  const auto* sfx = mixer.FindGroup("SFX");
  const auto* ui = mixer.FindGroup("UI");
  const auto* music = mixer.FindGroup("Music");
  ASSERT_TRUE(sfx && ui && music);
  EXPECT_EQ(sfx->parameter, "sfx");
  EXPECT_EQ(ui->parameter, "ui");
  EXPECT_EQ(music->parameter, "music");
  EXPECT_EQ(mixer.FindGroup("sfx"), nullptr);  // groups by their own names, not the levels'
  EXPECT_FLOAT_EQ(mixer.GainOf(sfx), 1);

  int changes = 0;
  mixer.SetChangeListener([&] { ++changes; });
  EXPECT_TRUE(mixer.SetFloat("sfx", -40));
  EXPECT_TRUE(mixer.SetFloat("volume", -20));
  EXPECT_FALSE(mixer.SetFloat("Master", 0));
  EXPECT_EQ(changes, 2);
  EXPECT_NEAR(mixer.GainOf(sfx), 0.001f, 1e-6f);
  EXPECT_NEAR(mixer.GainOf(ui), 0.1f, 1e-6f);
  EXPECT_NEAR(mixer.GainOf(nullptr), 0.1f, 1e-6f);

  EXPECT_TRUE(mixer.SetFloat("music", -500));
  EXPECT_TRUE(mixer.SetFloat("ui", 90));
  EXPECT_EQ(mixer.GetFloat("music"), -80.0f);
  EXPECT_EQ(mixer.GetFloat("ui"), 20.0f);
  EXPECT_EQ(mixer.GetFloat("Music"), std::nullopt);
  EXPECT_FLOAT_EQ(mixer.GainOf(music), 0);
}

// A world whose audio plays on the silent backend with a clock the test moves.
struct SilentAudio {
  World world{engine::WorldOptions{.logToStderr = false}};
  double now = 100;
  NullAudioBackend* backend = nullptr;
  Audio& audio = world.Service<Audio>();

  SilentAudio() {
    auto made = std::make_unique<NullAudioBackend>([this] { return now; });
    backend = made.get();
    audio.UseBackend(std::move(made));
  }
  AudioSource& Source(const AudioClip* clip, const char* group) {
    auto& source = world.CreateNode("source")->AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetOutput(audio.Mixer().FindGroup(group));
    return source;
  }
  // The gain of the one voice that sounds; -1 when none or several do.
  float LiveGain() {
    std::vector<float> gains;
    for (int voice = 1; voice < 64; ++voice)
      if (const auto* v = backend->FindVoice(voice)) gains.push_back(v->gain);
    return gains.size() == 1 ? gains[0] : -1;
  }
};

TEST(AudioSilentBackend, ClipsLoadFromTheSoundFilesOnce) {
  SilentAudio s;
  EXPECT_EQ(s.audio.LoadClips(Sounds()), 8);
  const AudioClip* pop = s.audio.FindClip("DragonPop");
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->Frequency(), 44100);
  EXPECT_EQ(pop->Channels(), 1);
  EXPECT_NEAR(pop->Length(), 0.2, 1e-6);
  EXPECT_EQ(s.audio.LoadClip(Sounds() / "DragonPop.ogg"), pop);
  EXPECT_NEAR(s.audio.FindClip("MainBGM")->Length(), 20.0, 1e-6);

  std::string error;
  EXPECT_EQ(s.audio.LoadClip(Sounds() / "Nothing.ogg", &error), nullptr);
  EXPECT_NE(error.find("Nothing.ogg"), std::string::npos);
  // A file that is not sound: the level files are JSON.
  testing_support::TempDir dir;
  testing_support::WriteAll(dir / "Noise.wav", "{\"not\": \"a sound\"}");
  EXPECT_EQ(s.audio.LoadClip(dir / "Noise.wav", &error), nullptr);
  EXPECT_TRUE(s.world.GetLog().AnyContains("Noise.wav"));
}

TEST(AudioSilentBackend, ASourceKeepsItsStateWithoutADevice) {
  SilentAudio s;
  const AudioClip* pop = s.audio.LoadClip(Sounds() / "DragonPop.ogg");
  ASSERT_NE(pop, nullptr);
  EXPECT_FALSE(s.audio.HasDevice());
  AudioSource& source = s.Source(pop, "SFX");
  source.SetVolume(0.5f);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_FLOAT_EQ(s.LiveGain(), 0.5f);

  // Levels apply at once to what plays.
  s.audio.Mixer().SetFloat("sfx", engine::LevelToDecibels(0.5f));
  EXPECT_NEAR(s.LiveGain(), 0.005f, 1e-6f);
  s.audio.Mixer().SetFloat("music", -80);  // another group's level leaves it alone
  EXPECT_NEAR(s.LiveGain(), 0.005f, 1e-6f);
  s.audio.Mixer().SetFloat("volume", -80);
  EXPECT_EQ(s.LiveGain(), 0.0f);
  s.audio.Mixer().SetFloat("volume", 0);
  source.SetVolume(2);  // clamped to full
  EXPECT_NEAR(s.LiveGain(), 0.01f, 1e-6f);

  // A one-shot ends by itself after its length.
  s.now += 0.19;
  EXPECT_TRUE(source.IsPlaying());
  s.now += 0.02;
  EXPECT_FALSE(source.IsPlaying());

  // At pitch 2 it lasts half as long; looping, it goes on until stopped.
  source.SetPitch(2);
  source.Play();
  s.now += 0.11;
  EXPECT_FALSE(source.IsPlaying());
  source.SetLoop(true);
  source.Play();
  s.now += 30;
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSilentBackend, SourcesStopWhenDisabledOrDestroyedAndPlayOnAwake) {
  SilentAudio s;
  const AudioClip* music = s.audio.LoadClip(Sounds() / "MainBGM.ogg");
  ASSERT_NE(music, nullptr);
  AudioSource& a = s.Source(music, "Music");
  a.SetLoop(true);
  a.Play();
  a.SetEnabled(false);
  EXPECT_FALSE(a.IsPlaying());

  AudioSource& b = s.Source(music, "Music");
  b.SetLoop(true);
  b.SetPlayOnAwake(true);
  EXPECT_FALSE(b.IsPlaying());
  s.world.StepFrames(1);
  ASSERT_TRUE(b.IsPlaying());
  // Playing again restarts: still one voice.
  b.Play();
  int voices = 0;
  for (int v = 1; v < 16; ++v) voices += s.backend->FindVoice(v) ? 1 : 0;
  EXPECT_EQ(voices, 1);
  b.GetNode().Destroy();
  s.world.FlushDestroyed();
  for (int v = 1; v < 16; ++v) EXPECT_EQ(s.backend->FindVoice(v), nullptr);
  // A source with no clip plays nothing.
  AudioSource& empty = s.Source(nullptr, "UI");
  empty.Play();
  EXPECT_FALSE(empty.IsPlaying());
}

using testing_support::ScopedEnv;

// What the disk driver wrote: 16-bit stereo frames at 44100 Hz, as floats.
std::vector<float> ReadRecording(const std::filesystem::path& file) {
  const std::string raw = testing_support::ReadAll(file);
  std::vector<float> out(raw.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    int16_t v;
    std::memcpy(&v, raw.data() + 2 * i, 2);
    out[i] = v / 32768.0f;
  }
  return out;
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Seconds between the first and last frame louder than -50 dBFS.
double AudibleSeconds(const std::vector<float>& samples, int channels = 2) {
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 0.00316f) {
      first = std::min(first, i);
      last = i;
    }
  }
  return first > last ? 0 : static_cast<double>(last - first) / channels / 44100;
}

// Plays one clip through SDL_mixer on the disk driver and returns what it recorded.
struct Recording {
  std::vector<float> samples;
  bool opened = false;
};
Recording Record(const std::filesystem::path& clipFile, float pitch, const std::function<void(AudioMixer&)>& levels) {
  testing_support::TempDir dir;
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", (dir / "heard.raw").string());
  Recording out;
  {
    World world(engine::WorldOptions{.logToStderr = false});
    Audio& audio = world.Service<Audio>();
    std::string error;
    out.opened = audio.OpenDevice(&error);
    if (!out.opened) {
      ADD_FAILURE() << "the disk driver did not open: " << error;
      return out;
    }
    EXPECT_EQ(audio.Backend().Name(), "SDL_mixer");
    levels(audio.Mixer());
    auto& source = world.CreateNode("speaker")->AddComponent<AudioSource>();
    source.SetClip(audio.LoadClip(clipFile));
    source.SetOutput(audio.Mixer().FindGroup("SFX"));
    source.SetPitch(pitch);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source.IsPlaying() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(source.IsPlaying()) << "a one-shot ends by itself";
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the last buffer reaches the file
  }  // the world closes the device
  out.samples = ReadRecording(dir / "heard.raw");
  return out;
}

TEST(AudioSdlMixer, ThePlayerHearsAClipAndMutingSilencesIt) {
  const auto clip = Sounds() / "DragonPop.ogg";
  const Recording heard = Record(clip, 1, [](AudioMixer&) {});
  ASSERT_TRUE(heard.opened);
  EXPECT_GT(Rms(heard.samples), 0.01) << heard.samples.size() << " samples recorded";
  // All of the clip is heard, neither cut short nor stretched.
  const auto file = engine::ReadSoundFile(clip);
  ASSERT_TRUE(file);
  EXPECT_NEAR(AudibleSeconds(heard.samples), AudibleSeconds(file->samples, 1), 0.005);

  const Recording muted = Record(clip, 1, [](AudioMixer& m) { m.SetFloat("volume", -80); });
  ASSERT_TRUE(muted.opened);
  EXPECT_GT(muted.samples.size(), 2u * 44100 / 5) << "the device ran for the clip's length";
  EXPECT_EQ(Rms(muted.samples), 0.0);

  const Recording groupMuted = Record(clip, 1, [](AudioMixer& m) { m.SetFloat("sfx", engine::LevelToDecibels(0)); });
  EXPECT_EQ(Rms(groupMuted.samples), 0.0);

  // -40 dB is quiet but heard: about a hundredth of the full level.
  const Recording quiet = Record(clip, 1, [](AudioMixer& m) { m.SetFloat("sfx", -40); });
  EXPECT_GT(Rms(quiet.samples), 0.0);
  EXPECT_LT(Rms(quiet.samples), Rms(heard.samples) * 0.03);

  // At pitch 2 the clip plays an octave up, in half the time.
  const Recording fast = Record(clip, 2, [](AudioMixer&) {});
  EXPECT_NEAR(AudibleSeconds(fast.samples) / AudibleSeconds(heard.samples), 0.5, 0.05);
}

TEST(AudioSdlMixer, EveryGameSoundLoadsAndTheDeviceIsOnePerProcess) {
  testing_support::TempDir dir;
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", (dir / "heard.raw").string());
  World world(engine::WorldOptions{.logToStderr = false});
  Audio& audio = world.Service<Audio>();
  const int silentlyLoaded = audio.LoadClips(Sounds());
  ASSERT_TRUE(audio.OpenDevice());
  // Clips loaded before the device opened are loaded into it; SDL_mixer reads every file.
  EXPECT_FALSE(world.GetLog().AnyContains("did not load"));
  EXPECT_EQ(silentlyLoaded, 8);
  EXPECT_EQ(audio.LoadClips(Sounds()), 8);
  // A second device in the same process is refused, and the game goes on silently.
  World other(engine::WorldOptions{.logToStderr = false});
  EXPECT_FALSE(other.Service<Audio>().OpenDevice());
  EXPECT_TRUE(other.GetLog().AnyContains("goes on silently"));
  audio.CloseDevice();
  EXPECT_FALSE(audio.HasDevice());
  EXPECT_TRUE(other.Service<Audio>().OpenDevice());
}

}  // namespace
