#include "tools/synth/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/synth/dsp.h"

namespace carpool::synth {

namespace {

using Partials = std::vector<Partial>;

// Timbres.
const Partials kRound = {{1, 1, 1}, {2, 0.3, 1}, {3, 0.08, 1}};
const Partials kMallet = {{1, 1, 1}, {2, 0.28, 0.5}, {3, 0.1, 0.35}, {4, 0.04, 0.25}};
const Partials kBell = {{1, 1, 1}, {2.0, 0.4, 0.6}, {3.0, 0.15, 0.4}, {4.2, 0.08, 0.25}};
const Partials kPad = {{1, 1, 1}, {2, 0.12, 1}, {3, 0.05, 1}};
const Partials kHorn = {{1, 1, 1}, {2, 0.3, 1}, {3, 0.35, 1}, {4, 0.12, 1}, {5, 0.15, 1}};
const Partials kEngine = {{1, 1, 1}, {2, 0.5, 1}, {3, 0.33, 1}, {4, 0.25, 1}, {5, 0.2, 1}, {6, 0.16, 1}};

// Filtered noise starting at `start` s; `shape(t, filter)` sets the filter for time t and
// returns which of its outputs to take.
template <class Shape>
void AddNoise(Track& track, Noise& noise, double start, double gain, const Envelope& env, Shape shape) {
  Filter filter;
  const int64_t first = ToIndex(start);
  const int64_t count = ToIndex(env.Length()) + 1;
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double x = noise.White();
    track.Add(first + i, gain * env.At(t) * shape(t, x, filter));
  }
}

// A gentle low-pass over a whole track: takes the edge off bright partials.
void LowPass(Track& track, double hz) {
  Filter filter;
  filter.Set(hz, 0.707);
  for (double& s : track.Samples()) {
    filter.Run(s);
    s = filter.low;
  }
}

// Scales the track to the wanted peak and, for a one-shot, fades its first and last
// milliseconds so that it starts and ends at rest.
std::vector<float> Finish(Track& track, double peak, bool fadeEdges) {
  auto& s = track.Samples();
  const auto n = static_cast<int64_t>(s.size());
  const int64_t fade = fadeEdges ? std::min<int64_t>(ToIndex(0.004), n / 4) : 0;
  for (int64_t i = 0; i < fade; ++i) {
    const double g = Smooth(static_cast<double>(i) / fade);
    s[static_cast<size_t>(i)] *= g;
    s[static_cast<size_t>(n - 1 - i)] *= g;
  }
  double most = 0;
  for (double v : s) most = std::max(most, std::abs(v));
  const double scale = most > 0 ? peak / most : 0;
  std::vector<float> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<float>(s[i] * scale);
  return out;
}

// A bubble's pop: a round tone that leaps up an octave and a half as it fades.
std::vector<float> DragonPop(Noise& noise) {
  Track t(0.2, false);
  const Envelope env{.attack = 0.0015, .decay = 0.04, .sustain = 0, .hold = 0.14, .release = 0.04};
  AddTone(t, 0, 380, 1.0, env, {{1, 1, 1}, {2, 0.15, 0.5}},
          [](double s) { return 1 + 1.7 * (1 - std::exp(-s / 0.02)); });
  const Envelope burst{.attack = 0.0008, .decay = 0.004, .sustain = 0, .hold = 0.02, .release = 0.01};
  AddNoise(t, noise, 0, 0.25, burst, [](double, double x, Filter& f) {
    f.Set(3000, 0.8);
    f.Run(x);
    return f.low;
  });
  return Finish(t, 0.7, true);
}

// A soft low "uh-uh": two round notes falling a major third, muffled.
std::vector<float> SelectFail(Noise&) {
  Track t(0.45, false);
  const Envelope first{.attack = 0.012, .decay = 0.25, .sustain = 0.6, .hold = 0.11, .release = 0.06};
  const Envelope second{.attack = 0.012, .decay = 0.25, .sustain = 0.6, .hold = 0.17, .release = 0.08};
  const Partials timbre = {{1, 1, 1}, {2, 0.35, 1}, {3, 0.12, 0.6}};
  AddTone(t, 0.0, NoteHz(55), 1.0, first, timbre);
  AddTone(t, 0.17, NoteHz(51), 1.0, second, timbre, [](double s) { return 1 - 0.03 * std::min(s / 0.25, 1.0); });
  LowPass(t, 1400);
  return Finish(t, 0.4, true);
}

// A merge chime: three bell notes rising through a fifth to the octave.
std::vector<float> MergeSound(Noise&) {
  Track t(1.0, false);
  const Envelope env{.attack = 0.003, .decay = 0.35, .sustain = 0, .hold = 0.8, .release = 0.15};
  AddTone(t, 0.00, NoteHz(76), 0.5, env, kBell);
  AddTone(t, 0.07, NoteHz(83), 0.5, env, kBell);
  AddTone(t, 0.14, NoteHz(88), 0.35, env, kBell);
  return Finish(t, 0.7, true);
}

// The win jingle: a rising arpeggio that lands on a held major chord with a few sparkles.
std::vector<float> WinSound(Noise& noise) {
  Track t(1.6, false);
  const Envelope shortNote{.attack = 0.004, .decay = 0.25, .sustain = 0.1, .hold = 0.18, .release = 0.08};
  const int run[] = {67, 72, 76, 79};
  for (int i = 0; i < 4; ++i) AddTone(t, 0.11 * i, NoteHz(run[i]), 0.5, shortNote, kMallet);
  const Envelope top{.attack = 0.004, .decay = 0.5, .sustain = 0.15, .hold = 0.85, .release = 0.25};
  AddTone(t, 0.46, NoteHz(84), 0.55, top, kMallet);
  const Envelope chord{.attack = 0.03, .decay = 0.6, .sustain = 0.3, .hold = 0.8, .release = 0.3};
  for (int note : {60, 64, 67, 72}) AddTone(t, 0.46, NoteHz(note), 0.16, chord, kPad);
  const Envelope blip{.attack = 0.002, .decay = 0.08, .sustain = 0, .hold = 0.15, .release = 0.05};
  const int sparkles[] = {96, 100, 103, 108};
  for (int i = 0; i < 4; ++i)
    AddTone(t, 0.55 + 0.07 * i + noise.Between(-0.01, 0.01), NoteHz(sparkles[i]), 0.08, blip, kBell);
  return Finish(t, 0.7, true);
}

// A build sparkle: a quick rising run of small bells over a soft fifth, with shimmer.
std::vector<float> BuildAndUpgrade(Noise& noise) {
  Track t(1.0, false);
  const Envelope base{.attack = 0.004, .decay = 0.4, .sustain = 0, .hold = 0.7, .release = 0.2};
  AddTone(t, 0, NoteHz(72), 0.35, base, kBell);
  AddTone(t, 0, NoteHz(79), 0.25, base, kBell);
  const int run[] = {84, 86, 88, 91, 93, 96, 98, 100, 103};
  const Envelope blip{.attack = 0.002, .decay = 0.12, .sustain = 0, .hold = 0.25, .release = 0.06};
  for (int i = 0; i < 9; ++i) {
    const double at = 0.03 + 0.06 * i + noise.Between(-0.008, 0.008);
    AddTone(t, at, NoteHz(run[i]), 0.22 * noise.Between(0.8, 1.0), blip, kBell);
  }
  const Envelope shimmer{.attack = 0.12, .decay = 0.25, .sustain = 0, .hold = 0.6, .release = 0.2};
  AddNoise(t, noise, 0.05, 0.12, shimmer, [](double, double x, Filter& f) {
    f.Set(7000, 2.0);
    f.Run(x);
    return f.band;
  });
  return Finish(t, 0.7, true);
}

// A short soft click: a tiny wooden knock.
std::vector<float> Button(Noise& noise) {
  Track t(0.08, false);
  const Envelope env{.attack = 0.0008, .decay = 0.012, .sustain = 0, .hold = 0.05, .release = 0.015};
  AddTone(t, 0, 1100, 1.0, env, {{1, 1, 1}, {2.7, 0.3, 0.3}}, [](double s) { return 1 + 0.3 * std::exp(-s / 0.004); });
  const Envelope burst{.attack = 0.0005, .decay = 0.003, .sustain = 0, .hold = 0.012, .release = 0.005};
  AddNoise(t, noise, 0, 0.2, burst, [](double, double x, Filter& f) {
    f.Set(5000, 0.7);
    f.Run(x);
    return f.low;
  });
  return Finish(t, 0.5, true);
}

// A full car leaves: a friendly double honk, then the engine pulls away in a whoosh.
std::vector<float> CartLeave(Noise& noise) {
  Track horn(1.3, false);
  const Envelope honk{.attack = 0.01, .decay = 1, .sustain = 1, .hold = 0.1, .release = 0.03};
  for (double at : {0.0, 0.17}) {
    AddTone(horn, at, NoteHz(67), 0.3, honk, kHorn);
    AddTone(horn, at, NoteHz(71), 0.3, honk, kHorn);
  }
  LowPass(horn, 2500);
  Track drive(1.3, false);
  const Envelope engine{.attack = 0.08, .decay = 0.5, .sustain = 0, .hold = 0.75, .release = 0.12};
  AddTone(drive, 0.35, 60, 0.35, engine, kEngine, [](double s) { return 1 + 1.2 * std::min(s / 0.9, 1.0); });
  LowPass(drive, 800);
  const Envelope whoosh{.attack = 0.12, .decay = 0.3, .sustain = 0, .hold = 0.7, .release = 0.15};
  AddNoise(drive, noise, 0.35, 0.5, whoosh, [](double s, double x, Filter& f) {
    f.Set(2500 * std::pow(0.2, std::min(s / 0.85, 1.0)), 1.2);
    f.Run(x);
    return f.band;
  });
  for (int64_t i = 0; i < horn.Size(); ++i) drive.Add(i, horn.Samples()[static_cast<size_t>(i)]);
  return Finish(drive, 0.7, true);
}

// The music: eight bars of a light tune over bass, soft chords, a gentle kick and a
// shaker at 96 beats a minute (20 s). Every voice has ended by the last bar line and the
// track wraps, so the loop's end joins its start.
std::vector<float> MainBGM(Noise& noise) {
  constexpr double kBeat = 60.0 / 96.0;
  constexpr double kBar = 4 * kBeat;
  Track t(8 * kBar, true);

  // C, A minor, F, G, twice: root of the bass (octave 2) and the chord's notes.
  const int roots[4] = {36, 33, 41, 43};
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  struct Note {
    double beat, length;
    int pitch;
  };
  const std::vector<std::vector<Note>> tune = {
      {{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 72}},
      {{0, 0.5, 72}, {0.5, 0.5, 74}, {1, 1, 76}, {2, 2, 69}},
      {{0, 0.5, 69}, {0.5, 0.5, 72}, {1, 1, 77}, {2, 1, 76}, {3, 1, 74}},
      {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 2, 67}},
      {{0, 1, 79}, {1, 0.5, 76}, {1.5, 0.5, 79}, {2, 1, 84}, {3, 1, 79}},
      {{0, 1, 81}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 2, 72}},
      {{0, 0.5, 77}, {0.5, 0.5, 76}, {1, 0.5, 74}, {1.5, 0.5, 72}, {2, 1, 69}, {3, 1, 72}},
      {{0, 1, 74}, {1, 0.5, 67}, {1.5, 0.5, 71}, {2, 1.3, 74}},
  };

  for (int bar = 0; bar < 8; ++bar) {
    const double start = bar * kBar;
    const int chord = bar % 4;
    for (const Note& n : tune[static_cast<size_t>(bar)]) {
      const Envelope env{.attack = 0.006, .decay = 0.35, .sustain = 0.25, .hold = n.length * kBeat * 0.85, .release = 0.12};
      AddTone(t, start + n.beat * kBeat, NoteHz(n.pitch), 0.3, env, kMallet);
    }
    // Bass: root, a fifth leading back, root, and a short octave pickup.
    const Note bass[] = {{0, 1.4, 0}, {1.5, 0.4, 7}, {2, 1.4, 0}, {3.5, 0.3, 12}};
    for (const Note& n : bass) {
      const Envelope env{.attack = 0.01, .decay = 0.3, .sustain = 0.6, .hold = n.length * kBeat, .release = 0.08};
      AddTone(t, start + n.beat * kBeat, NoteHz(roots[chord] + n.pitch), 0.4, env, kRound);
    }
    // Soft chords, a pair of slightly detuned voices per note, breathing before the bar line.
    const Envelope pad{.attack = 0.18, .decay = 1.0, .sustain = 0.8, .hold = 3.4 * kBeat, .release = 0.3};
    for (int note : chords[chord])
      for (double detune : {0.998, 1.002}) AddTone(t, start, NoteHz(note) * detune, 0.07, pad, kPad);
    // A gentle kick on one and three.
    const Envelope kick{.attack = 0.002, .decay = 0.1, .sustain = 0, .hold = 0.22, .release = 0.05};
    for (double beat : {0.0, 2.0})
      AddTone(t, start + beat * kBeat, 52, 0.28, kick, {{1, 1, 1}}, [](double s) { return 1 + 1.5 * std::exp(-s / 0.03); });
    // A shaker on the off-beats, the second of each pair a little softer.
    const Envelope shake{.attack = 0.003, .decay = 0.02, .sustain = 0, .hold = 0.05, .release = 0.02};
    for (int eighth = 1; eighth < 8; eighth += 2) {
      AddNoise(t, noise, start + eighth * kBeat / 2, eighth % 4 == 1 ? 0.05 : 0.035, shake,
               [](double, double x, Filter& f) {
                 f.Set(7500, 0.7);
                 f.Run(x);
                 return f.high;
               });
    }
  }
  return Finish(t, 0.35, false);
}

}  // namespace

std::vector<MadeSound> MakeSounds(uint64_t seed) {
  // Each sound draws its noise from its own stream, so changing one leaves the others be.
  auto made = [seed](const char* name, int index, std::vector<float> (*make)(Noise&), bool loops = false) {
    Noise noise(seed * 1000003ull + static_cast<uint64_t>(index));
    return MadeSound{name, make(noise), loops};
  };
  return {
      made("DragonPop", 0, DragonPop),
      made("SelectFail", 1, SelectFail),
      made("MergeSound", 2, MergeSound),
      made("WinSound", 3, WinSound),
      made("BuildAndUpgrade", 4, BuildAndUpgrade),
      made("Button", 5, Button),
      made("MainBGM", 6, MainBGM, true),
      made("CartLeave", 7, CartLeave),
  };
}

bool WriteSounds(const std::filesystem::path& folder, uint64_t seed, std::vector<std::string>& lines,
                 std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto sounds = MakeSounds(seed);
  for (size_t i = 0; i < sounds.size(); ++i) {
    const MadeSound& sound = sounds[i];
    const auto file = folder / (sound.name + ".ogg");
    // The stream's serial number is part of the bytes: fixed per sound.
    if (!WriteOggVorbis(file, sound.samples, 0x43500000 + static_cast<int>(i), error)) return false;
    float peak = 0;
    for (float v : sound.samples) peak = std::max(peak, std::abs(v));
    char line[160];
    std::snprintf(line, sizeof line, "%s: %.3f s, peak %.1f dBFS%s", file.filename().string().c_str(),
                  static_cast<double>(sound.samples.size()) / kSampleRate, 20 * std::log10(static_cast<double>(peak)),
                  sound.loops ? ", loops" : "");
    lines.push_back(line);
  }
  return true;
}

}  // namespace carpool::synth
