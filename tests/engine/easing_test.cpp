/*
 * Tests of Evaluate, which maps an ease, a time and two shape parameters to a progress value. Two
 * tables pin the curves to known values at chosen times. The remaining tests need no known values:
 * they loop over curves and check properties such as exact end points, mirror symmetry and
 * clamping, so a slip between the table's points still shows. Evaluate is called as a plain
 * function with no setup, so the tests can run in any order.
 */
#include "engine/routines/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// One table row. A row that stops after expected keeps the defaults below, so it tests the curve
// with its usual shape parameters.
struct EaseCase {
  Ease ease;
  float t;
  double expected;
  // Its meaning depends on the curve: overshoot for the Back curves, swing height for the Elastic
  // ones, number of passes for the Flash ones. InBack at 0.5 is 0.25 * ((s + 1) * 0.5 - s), which
  // gives -0.0876975 for s = 1.70158 and -0.25 for s = 3.
  float amplitude = 1.70158f;
  // Zero selects the curve's own period. InElastic at 0.5 with amplitude 1 expects -0.015625, that
  // is -(2^-5) * sin 30°, which a period of 0.3 yields.
  float period = 0;
};

// Closed-form values of the classic curves at chosen points.
TEST(Easing, MatchesClosedFormValues) {
  const std::vector<EaseCase> cases = {
      {Ease::Linear, 0.3f, 0.3},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5)},
      {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5)) / 2},
      {Ease::InQuad, 0.5f, 0.25},
      {Ease::OutQuad, 0.25f, 0.4375},
      {Ease::InOutQuad, 0.25f, 0.125},
      {Ease::InOutQuad, 0.75f, 0.875},
      {Ease::InCubic, 0.5f, 0.125},
      {Ease::OutCubic, 0.5f, 0.875},
      {Ease::InOutCubic, 0.25f, 0.0625},
      {Ease::InOutCubic, 0.75f, 0.9375},
      {Ease::InQuart, 0.5f, 0.0625},
      {Ease::OutQuart, 0.5f, 0.9375},
      {Ease::InOutQuart, 0.75f, 0.96875},
      {Ease::InQuint, 0.5f, 0.03125},
      {Ease::OutQuint, 0.5f, 0.96875},
      {Ease::InOutQuint, 0.25f, 0.015625},
      {Ease::InExpo, 0.5f, 0.03125},
      {Ease::OutExpo, 0.5f, 0.96875},
      {Ease::InOutExpo, 0.25f, 0.015625},
      {Ease::InOutExpo, 0.75f, 0.984375},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
      {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75)) / 2},
      {Ease::InBack, 0.5f, -0.0876975},
      {Ease::InBack, 0.5f, -0.25, 3.0f},
      {Ease::OutBack, 0.5f, 1.0876975},
      {Ease::InOutBack, 0.25f, -0.09968184375},
      {Ease::InOutBack, 0.8f, 1.092555656},
      {Ease::OutBounce, 0.2f, 0.3025},
      {Ease::OutBounce, 0.5f, 0.765625},
      {Ease::OutBounce, 0.9f, 0.988125},
      {Ease::InBounce, 0.5f, 0.234375},
      {Ease::InOutBounce, 0.25f, 0.1171875},
      {Ease::InOutBounce, 0.75f, 0.8828125},
      {Ease::InElastic, 0.5f, -0.015625, 1.0f},
      {Ease::InElastic, 0.5f, -0.05288374048, 1.70158f},
      {Ease::InElastic, 0.7f, -0.10112712430, 1.0f, 0.5f},
      {Ease::InElastic, 0.5f, -0.015625, 0.5f},  // amplitude below 1 counts as 1
      {Ease::OutElastic, 0.5f, 1.015625, 1.0f},
      {Ease::OutElastic, 0.3f, 0.875, 1.70158f},
      {Ease::InOutElastic, 0.25f, 0.01196944442, 1.0f},
      {Ease::InOutElastic, 0.75f, 0.98803055558, 1.0f},
      {Ease::InOutElastic, 0.6f, 1.19151111078, 2.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t, c.amplitude, c.period), c.expected, 1e-6)
        << EaseName(c.ease) << " at t=" << c.t << " amplitude " << c.amplitude;
}

// The flash curves: passes between turning points, the count rounded to an odd number.
TEST(Easing, FlashCurvesFollowTheirTurningPoints) {
  // With three passes Flash turns at 1/3 and 2/3, running 0, 1, 0, 1. InFlash scales its peaks by
  // time, so its first peak is only 1/3; OutFlash keeps its peaks at 1 and raises its troughs, so
  // at 2/3 it has dropped only to 2/3.
  const std::vector<EaseCase> cases = {
      {Ease::Flash, 0.3f, 0.3, 1.70158f},  // rounds to one pass: a straight line
      {Ease::Flash, 1.0f / 6, 0.5, 3.0f},
      {Ease::Flash, 1.0f / 3, 1.0, 3.0f},
      {Ease::Flash, 0.5f, 0.5, 3.0f},
      {Ease::Flash, 2.0f / 3, 0.0, 3.0f},
      {Ease::Flash, 2.0f / 3, 0.0, 2.0f},  // 2 rounds up to 3
      {Ease::Flash, 0.2f, 1.0, 4.6f},      // 4.6 rounds to 5
      {Ease::Flash, 0.4f, 0.0, 5.0f},
      {Ease::InFlash, 1.0f / 3, 1.0 / 3, 3.0f},
      {Ease::InFlash, 2.0f / 3, 0.0, 3.0f},
      {Ease::InFlash, 5.0f / 6, 0.5, 3.0f},
      {Ease::InFlash, 0.6f, 0.6, 5.0f},
      {Ease::OutFlash, 1.0f / 3, 1.0, 3.0f},
      {Ease::OutFlash, 0.5f, 5.0 / 6, 3.0f},
      {Ease::OutFlash, 2.0f / 3, 2.0 / 3, 3.0f},
      {Ease::OutFlash, 0.4f, 0.4, 5.0f},
      {Ease::InOutFlash, 1.0f / 6, 1.0 / 6, 3.0f},
      {Ease::InOutFlash, 0.5f, 0.5, 3.0f},
      {Ease::InOutFlash, 5.0f / 6, 5.0 / 6, 3.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t, c.amplitude, c.period), c.expected, 1e-5)
        << EaseName(c.ease) << " at t=" << c.t << " count " << c.amplitude;
}

// Swings of InFlash grow toward the end; those of OutFlash shrink.
TEST(Easing, FlashSwingsGrowInAndShrinkOut) {
  // Five is already odd, so the turning points lie at multiples of 1/5 and each difference spans
  // one whole pass. InFlash yields 0.2, 0.2, 0.6, 0.6, 1 and OutFlash the same sizes reversed.
  auto swings = [](Ease ease) {
    std::vector<double> sizes;
    for (int k = 0; k < 5; ++k)
      sizes.push_back(std::abs(Evaluate(ease, (k + 1) / 5.0f, 5) - Evaluate(ease, k / 5.0f, 5)));
    return sizes;
  };
  const auto in = swings(Ease::InFlash);
  const auto out = swings(Ease::OutFlash);
  // The strict comparison of the ends is needed because the loop below also accepts swings of
  // constant size.
  EXPECT_LT(in.front(), in.back());
  EXPECT_GT(out.front(), out.back());
  for (size_t k = 1; k < in.size(); ++k) {
    // Neighbouring swings can be equal, as the two of 0.6 are, so the slack absorbs float
    // rounding.
    EXPECT_LE(in[k - 1], in[k] + 1e-6);
    EXPECT_GE(out[k - 1], out[k] - 1e-6);
  }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The cast relies on the enumerators running from 0 to kEaseCount - 1 without gaps.
    const Ease ease = static_cast<Ease>(i);
    for (float amplitude : {1.70158f, 1.0f, 2.5f, 3.0f, 7.0f}) {
      for (float period : {0.0f, 0.4f}) {
        // Exact equality is deliberate: a formula that merely comes close fails. The exponential
        // 2^(10(t - 1)), for instance, is still about 0.001 at t = 0.
        EXPECT_EQ(Evaluate(ease, 0, amplitude, period), 0.0f) << EaseName(ease) << " " << amplitude;
        EXPECT_EQ(Evaluate(ease, 1, amplitude, period), 1.0f) << EaseName(ease) << " " << amplitude;
      }
    }
  }
}

// Out curves are In curves mirrored about the centre, which catches sign and offset slips.
// (Elastic mirrors only at amplitude 1, where its phase shift is a quarter period.)
TEST(Easing, OutCurvesMirrorInCurves) {
  struct Pair {
    Ease in, out;
    float amplitude;
  };
  // The last number is the amplitude given to both curves of a pair; for the Flash pair it means
  // five passes.
  const std::vector<Pair> pairs = {
      {Ease::InSine, Ease::OutSine, 3},       {Ease::InQuad, Ease::OutQuad, 3},   {Ease::InCubic, Ease::OutCubic, 3},
      {Ease::InQuart, Ease::OutQuart, 3},     {Ease::InQuint, Ease::OutQuint, 3}, {Ease::InExpo, Ease::OutExpo, 3},
      {Ease::InCirc, Ease::OutCirc, 3},       {Ease::InBack, Ease::OutBack, 3},   {Ease::InBounce, Ease::OutBounce, 3},
      {Ease::InElastic, Ease::OutElastic, 1}, {Ease::InFlash, Ease::OutFlash, 5},
  };
  for (const auto& p : pairs)
    for (float t = 0.05f; t < 1; t += 0.1f)
      EXPECT_NEAR(Evaluate(p.out, t, p.amplitude), 1 - Evaluate(p.in, 1 - t, p.amplitude), 1e-5)
          << EaseName(p.out) << " t=" << t;
}

// In-out curves are point-symmetric about the centre.
TEST(Easing, InOutCurvesAreSymmetric) {
  // InOutElastic is absent because these checks run at amplitude 3, where its two halves do not
  // mirror each other.
  for (Ease ease : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                    Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce, Ease::InOutFlash}) {
    // The centre gets its own check, since the loop below stops short of 0.5.
    EXPECT_NEAR(Evaluate(ease, 0.5f, 3.0f), 0.5, 1e-5) << EaseName(ease);
    for (float t = 0.05f; t < 0.5f; t += 0.1f)
      EXPECT_NEAR(Evaluate(ease, 1 - t, 3.0f), 1 - Evaluate(ease, t, 3.0f), 1e-5) << EaseName(ease) << " t=" << t;
  }
}

TEST(Easing, TimeOutsideTheRangeIsClamped) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    // Comparing with the end points is enough here, as their values are pinned to 0 and 1 by the
    // test above.
    EXPECT_EQ(Evaluate(ease, -0.5f), Evaluate(ease, 0)) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1.5f), Evaluate(ease, 1)) << EaseName(ease);
    // NaN compares false with everything, so a clamp made of plain less-than and greater-than
    // tests would let it through; it must count as the start.
    EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f) << EaseName(ease);
  }
}

}  // namespace
}  // namespace engine
