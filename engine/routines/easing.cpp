/*
 * Maps a normalized time to an eased value without keeping any state. Evaluate clamps the time and
 * widens it to double, then a single switch picks a closed formula or one of the bounce, elastic,
 * power and flash helpers. The helpers rely on that clamping and do not repeat it in full. The
 * name table is indexed by the enum's value, so its order must follow the enum's.
 */
#include "engine/routines/easing.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;

// Four parabolas of equal steepness, with n = d * d so that they meet at exactly 1. The first
// reaches 1 at t = 1 / 2.75; the second is centred on 1.5 / 2.75, dips to 0.75 and is back at 1 at
// 2 / 2.75, since 0.5 * 0.5 + 0.75 = 1. The later dips are shallower, to 0.9375 and 0.984375.
double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Any ease-out becomes its ease-in when both time and value are flipped.
double InBounce(double t) { return 1 - OutBounce(1 - t); }

// Penner's elastic phase shift for amplitude a (at least 1) and period p.
double ElasticShift(double& a, double p) {
  // The shift s solves a * sin(2 * pi * s / p) = 1, which makes the wave meet its end value and
  // has no solution for a below 1. The amplitude is therefore raised in the caller's variable, so
  // call this before using a. For a = 1 the general formula also gives p / 4.
  if (a < 1) {
    a = 1;
    return p / 4;
  }
  return p / (2 * kPi) * std::asin(1 / a);
}

double InElastic(double t, double a, double p) {
  // The decaying factor is still 2^-10 at the far end, so the formula alone would miss 0 slightly;
  // returning the ends directly makes them exact.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // A period of 0 means the default, and it also has to be replaced before the divisions by p.
  if (p == 0) p = 0.3;
  const double s = ElasticShift(a, p);
  return -(a * std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / p));
}

double OutElastic(double t, double a, double p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p == 0) p = 0.3;
  const double s = ElasticShift(a, p);
  return a * std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

double InOutElastic(double t, double a, double p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p == 0) p = 0.45;
  const double s = ElasticShift(a, p);
  // u runs from -1 to 1 and the two halves join at u = 0, where the wave times a is -1: the first
  // gives -0.5 * -1 = 0.5 and the second -1 * 0.5 + 1 = 0.5.
  const double u = 2 * t - 1;
  if (u < 0) return -0.5 * (a * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p));
  return a * std::pow(2, -10 * u) * std::sin((u - s) * 2 * kPi / p) * 0.5 + 1;
}

// The pass count of the flash curves: the nearest odd integer >= 1.
int FlashPasses(double count) {
  // An odd count makes the last turning point 1. The default 1.70158 gives 1 pass, 3.5 gives 3,
  // and an even count goes up, 4 to 5, because lround rounds halves away from zero. The cap below
  // keeps the conversion to int in range.
  if (!std::isfinite(count) || count <= 1) return 1;
  if (count > 1e6) count = 1e6;
  return 2 * static_cast<int>(std::lround((count - 1) / 2)) + 1;
}

enum class FlashKind { Full, Growing, Shrinking };

// Straight lines between the turning points described in easing.h.
double FlashCurve(double t, int n, FlashKind kind) {
  // Value at turning point k, for k from 0 to n. As n is odd, point(n) is 1 for each kind.
  auto point = [n, kind](int k) -> double {
    const bool odd = k % 2 == 1;
    switch (kind) {
      case FlashKind::Full: return odd ? 1 : 0;
      case FlashKind::Growing: return odd ? static_cast<double>(k) / n : 0;
      case FlashKind::Shrinking: return odd ? 1 : static_cast<double>(k) / n;
    }
    return 0;
  };
  if (t >= 1) return 1;
  const double scaled = t * n;
  int k = static_cast<int>(std::floor(scaled));
  // Rounding in t * n can reach n for a t just under 1; staying in the last pass keeps point(k +
  // 1) within the curve.
  if (k >= n) k = n - 1;
  const double local = scaled - k;
  const double from = point(k), to = point(k + 1);
  // With n = 3 and t = 0.5, scaled is 1.5, halfway through pass 1: Growing goes from 1/3 to 0 and
  // gives 1/6, Shrinking goes from 1 to 2/3 and gives 5/6.
  return from + (to - from) * local;
}

double Power(double t, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

double InPow(double t, int n) { return Power(t, n); }
double OutPow(double t, int n) { return 1 - Power(1 - t, n); }
double InOutPow(double t, int n) {
  // The factor 2^(n-1) brings the first half to 0.5 at the midpoint, where the second half starts:
  // for n = 3, 4 * 0.125 = 0.5.
  return t < 0.5 ? Power(2, n - 1) * Power(t, n) : 1 - Power(-2 * t + 2, n) / 2;
}

double EvaluateDouble(Ease ease, double t, double s, double p) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    // 2^-10 is not 0, so the exponential curves need their end values set explicitly.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2, 10 * t - 10);
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    // The circular curves need t within [0, 1]; beyond it the root's argument could turn negative
    // and give NaN.
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                     : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InElastic: return InElastic(t, s, p);
    case Ease::OutElastic: return OutElastic(t, s, p);
    case Ease::InOutElastic: return InOutElastic(t, s, p);
    // With the default s of 1.70158 this dips to about -0.1 near t = 0.42 before rising.
    case Ease::InBack: return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      const double u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      // Each half is scaled down by 2, so the overshoot is enlarged to keep the dip near 0.1 for
      // the default s.
      const double s2 = s * 1.525;
      const double u = 2 * t;
      if (u < 1) return u * u * ((s2 + 1) * u - s2) / 2;
      const double v = u - 2;
      return (v * v * ((s2 + 1) * v + s2) + 2) / 2;
    }
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? InBounce(2 * t) / 2 : OutBounce(2 * t - 1) / 2 + 0.5;
    case Ease::Flash: return FlashCurve(t, FlashPasses(s), FlashKind::Full);
    case Ease::InFlash: return FlashCurve(t, FlashPasses(s), FlashKind::Growing);
    case Ease::OutFlash: return FlashCurve(t, FlashPasses(s), FlashKind::Shrinking);
    case Ease::InOutFlash:
      return t < 0.5 ? FlashCurve(2 * t, FlashPasses(s), FlashKind::Growing) / 2
                     : 0.5 + FlashCurve(2 * t - 1, FlashPasses(s), FlashKind::Shrinking) / 2;
  }
  // Reached only for a value outside the enum, which is treated as linear.
  return t;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
  // Clamped to [0, 1]; NaN fails the first comparison and becomes 0.
  const double x = t > 0 ? (t < 1 ? static_cast<double>(t) : 1.0) : 0.0;
  // The result is not clamped: Back and Elastic curves can leave [0, 1], so callers must cope with
  // values slightly outside it.
  return static_cast<float>(EvaluateDouble(ease, x, overshootOrAmplitude, period));
}

std::string_view EaseName(Ease ease) {
  static constexpr std::string_view kNames[kEaseCount] = {
      "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",     "OutQuad",      "InOutQuad",
      "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",   "InOutQuart",   "InQuint",
      "OutQuint",  "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",
      "InOutCirc", "InElastic",  "OutElastic",   "InOutElastic", "InBack",   "OutBack",      "InOutBack",
      "InBounce",  "OutBounce",  "InOutBounce",  "Flash",      "InFlash",    "OutFlash",     "InOutFlash"};
  const int i = static_cast<int>(ease);
  // The range check keeps a value cast from an arbitrary integer from reading outside the table.
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("?");
}

}  // namespace engine
