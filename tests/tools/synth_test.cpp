// carpool-synth and the sounds it made: what the game ships under assets/sounds is what
// the tool makes from its seed, and every sound is soft at its edges and below full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "engine/audio/sound_file.h"
#include "support/test_world.h"
#include "tools/synth/synth.h"

namespace {

std::filesystem::path Sounds() { return testing_support::ShippedAssets() / "sounds"; }

struct Expected {
  const char* name;
  double shortest, longest;  // seconds
};
// One row per sound name of the game, in its order.
const Expected kSounds[] = {
    {"DragonPop", 0.05, 0.4},  {"SelectFail", 0.15, 0.7},     {"MergeSound", 0.3, 1.5}, {"WinSound", 1.0, 2.0},
    {"BuildAndUpgrade", 0.4, 1.5}, {"Button", 0.02, 0.15}, {"MainBGM", 16, 30},       {"CartLeave", 0.5, 2.0},
};

double Peak(const std::vector<float>& s) {
  float most = 0;
  for (float v : s) most = std::max(most, std::abs(v));
  return most;
}

double MeanStep(const std::vector<float>& s) {
  double sum = 0;
  for (size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
  return sum / static_cast<double>(s.size() - 1);
}

TEST(SoundFiles, EveryShippedSoundIsSoftAtItsEdgesAndBelowFullScale) {
  const double minusOneDb = std::pow(10.0, -1.0 / 20);
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    std::string error;
    const auto sound = engine::ReadSoundFile(Sounds() / (std::string(e.name) + ".ogg"), &error);
    ASSERT_TRUE(sound) << error;
    const auto& s = sound->samples;
    EXPECT_EQ(sound->info.sampleRate, 44100);
    EXPECT_EQ(sound->info.channels, 1);
    EXPECT_GE(sound->info.Seconds(), e.shortest);
    EXPECT_LE(sound->info.Seconds(), e.longest);
    EXPECT_LT(Peak(s), minusOneDb);
    EXPECT_GT(Peak(s), 0.25) << "loud enough to be heard over the music";
    // Starts and ends at rest: no click when it starts or stops.
    EXPECT_LT(std::abs(s.front()), 0.003);
    EXPECT_LT(std::abs(s.back()), 0.003);
  }
}

TEST(SoundFiles, TheMusicLoopsWithoutASeam) {
  const auto made = carpool::synth::MakeSounds();
  const auto music = std::find_if(made.begin(), made.end(), [](const auto& m) { return m.name == "MainBGM"; });
  ASSERT_NE(music, made.end());
  EXPECT_TRUE(music->loops);
  const auto shipped = engine::ReadSoundFile(Sounds() / "MainBGM.ogg");
  ASSERT_TRUE(shipped);
  // The file keeps the loop's exact length, so the end lands on the start.
  EXPECT_EQ(shipped->samples.size(), music->samples.size());
  for (const std::vector<float>* s : {&music->samples, &shipped->samples}) {
    const double jump = std::abs(s->back() - s->front());
    EXPECT_LE(jump, MeanStep(*s)) << "the step from the last sample to the first is a typical one";
  }
}

TEST(SoundFiles, TheToolMakesTheShippedFilesByteForByte) {
  testing_support::TempDir dir;
  const std::string command =
      std::string(CARPOOL_SYNTH_BINARY) + " --out '" + dir.Path().string() + "' > '" + (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.path().extension() == ".ogg";
  EXPECT_EQ(files, std::size(kSounds));
  for (const Expected& e : kSounds) {
    const std::string name = std::string(e.name) + ".ogg";
    const std::string made = testing_support::ReadAll(dir / name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == testing_support::ReadAll(Sounds() / name)) << name << " differs from the shipped file";
  }
  EXPECT_NE(testing_support::ReadAll(dir / "out.txt").find("MainBGM.ogg: 20.000 s"), std::string::npos);
  // Another seed changes the sounds that use noise.
  testing_support::TempDir other;
  const std::string reseeded = std::string(CARPOOL_SYNTH_BINARY) + " --seed 7 --out '" + other.Path().string() + "' > /dev/null";
  ASSERT_EQ(std::system(reseeded.c_str()), 0);
  EXPECT_NE(testing_support::ReadAll(other / "CartLeave.ogg"), testing_support::ReadAll(Sounds() / "CartLeave.ogg"));
  EXPECT_NE(std::system((std::string(CARPOOL_SYNTH_BINARY) + " --seed x --out /tmp 2>/dev/null").c_str()), 0);
}

}  // namespace
