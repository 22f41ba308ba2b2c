#pragma once
// The synthesiser's parts: a seeded noise source, envelopes, oscillators and filters,
// and a track that sums voices (wrapping at its end for a seamless loop). Everything is
// plain double arithmetic so that a seed always gives the same samples.
#include <cmath>
#include <cstdint>
#include <vector>

namespace carpool::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// splitmix64: small, fast and the same everywhere.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [-1, 1).
  double White() { return static_cast<double>(Next() >> 11) / 4503599627370496.0 - 1.0; }
  // Uniform in [lo, hi).
  double Between(double lo, double hi) { return lo + (hi - lo) * (White() * 0.5 + 0.5); }

 private:
  uint64_t state_;
};

// A smooth step from 0 to 1 over [0, 1] (raised cosine): soft edges, no clicks.
inline double Smooth(double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return 0.5 - 0.5 * std::cos(kPi * x);
}

// A note's loudness over time: a soft attack, an exponential decay towards `sustain`,
// held until `hold` seconds, then a smooth release to exactly zero.
struct Envelope {
  double attack = 0.005;
  double decay = 0.2;  // time constant of the fall from 1 to sustain
  double sustain = 0;
  double hold = 1;     // when the release starts
  double release = 0.05;

  double At(double t) const {
    if (t < 0 || t >= hold + release) return 0;
    double level = Smooth(t / attack);
    if (t > attack) level = sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
    if (t > hold) level *= 1 - Smooth((t - hold) / release);
    return level;
  }
  double Length() const { return hold + release; }
};

inline double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A sum of sine partials (ratio to the fundamental, amplitude, how fast it fades
// relative to the envelope's decay): from round bass tones to bells.
struct Partial {
  double ratio = 1;
  double amplitude = 1;
  double decayScale = 1;  // partials that fade faster have a smaller scale
};

// Two-pole state-variable filter (trapezoidal): low-, band- and high-pass at once.
class Filter {
 public:
  void Set(double cutoffHz, double q) {
    g_ = std::tan(kPi * std::min(cutoffHz, 0.45 * kSampleRate) / kSampleRate);
    k_ = 1.0 / q;
  }
  void Run(double x) {
    const double a1 = 1.0 / (1.0 + g_ * (g_ + k_));
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + g_ * a1 * v3;
    const double v2 = ic2_ + g_ * v1;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low = v2;
    band = v1;
    high = x - k_ * v1 - v2;
  }
  double low = 0, band = 0, high = 0;

 private:
  double g_ = 0.1, k_ = 1.0, ic1_ = 0, ic2_ = 0;
};

// Samples being summed. A looping track wraps what runs past its end to its start, so the
// end joins the start exactly.
class Track {
 public:
  Track(double seconds, bool loops)
      : samples_(static_cast<size_t>(std::llround(seconds * kSampleRate)), 0.0), loops_(loops) {}
  void Add(int64_t index, double value) {
    const auto n = static_cast<int64_t>(samples_.size());
    if (loops_) index = ((index % n) + n) % n;
    if (index >= 0 && index < n) samples_[static_cast<size_t>(index)] += value;
  }
  int64_t Size() const { return static_cast<int64_t>(samples_.size()); }
  std::vector<double>& Samples() { return samples_; }

 private:
  std::vector<double> samples_;
  bool loops_;
};

inline int64_t ToIndex(double seconds) { return static_cast<int64_t>(std::llround(seconds * kSampleRate)); }

// A tone of partials starting at `start` s: its pitch `hz` times `bend(t)`, its loudness
// `gain` times the envelope.
template <class Bend>
void AddTone(Track& track, double start, double hz, double gain, const Envelope& env,
             const std::vector<Partial>& partials, Bend bend) {
  const int64_t first = ToIndex(start);
  const int64_t count = ToIndex(env.Length()) + 1;
  std::vector<double> phase(partials.size(), 0.0);
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double e = env.At(t);
    const double f = hz * bend(t);
    double v = 0;
    for (size_t p = 0; p < partials.size(); ++p) {
      const Partial& part = partials[p];
      const double pf = f * part.ratio;
      if (pf < 0.45 * kSampleRate) {
        const double fade = part.decayScale >= 1 ? 1.0 : std::exp(-t / (env.decay * part.decayScale));
        v += part.amplitude * fade * std::sin(phase[p]);
      }
      phase[p] += 2 * kPi * pf / kSampleRate;
      if (phase[p] > 2 * kPi) phase[p] -= 2 * kPi;
    }
    track.Add(first + i, gain * e * v);
  }
}

inline void AddTone(Track& track, double start, double hz, double gain, const Envelope& env,
                    const std::vector<Partial>& partials) {
  AddTone(track, start, hz, gain, env, partials, [](double) { return 1.0; });
}

}  // namespace carpool::synth
