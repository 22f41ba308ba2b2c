#pragma once
// Easing curves over a normalized time t in [0, 1]: the classic Penner curves plus our
// own flash family. Every curve gives 0 at t = 0 and 1 at t = 1.
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  // Flash: the value jumps back and forth between the start (0) and the end (1).
  // The number of passes n is overshootOrAmplitude rounded to the nearest odd
  // integer >= 1, so the last pass always ends at 1. The time is cut into n equal
  // passes, each a straight line between two turning points P(k) and P(k+1):
  //   Flash:      P(k) = 0 for even k, 1 for odd k        (every pass goes all the way)
  //   InFlash:    P(k) = 0 for even k, k/n for odd k      (swings grow toward the end)
  //   OutFlash:   P(k) = k/n for even k, 1 for odd k      (swings shrink toward the end)
  //   InOutFlash: InFlash over the first half (0 to 0.5), OutFlash over the second (0.5 to 1).
  Flash, InFlash, OutFlash, InOutFlash,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// Eased value of t (clamped to [0, 1]). Back curves use overshootOrAmplitude as the
// overshoot; elastic curves use it as the amplitude (below 1 means 1) and `period`
// (0 means 0.3, or 0.45 for InOutElastic); flash curves use it as the pass count.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = 1.70158f, float period = 0);

// The curve's name as written in the enum ("OutBounce").
std::string_view EaseName(Ease ease);

}  // namespace engine
