#pragma once
// Easing functions: t in [0, 1] to eased progress (0 at 0, 1 at 1; Back and Elastic overshoot).
#include <cstdint>
#include <limits>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  // Set by the curve and function overloads of SetEase; evaluates as Linear on its own.
  Custom,
};

// Means "the ease's own default": overshoot 1.70158 for Back, amplitude 1 for Elastic.
inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();

// overshootOrAmplitude: Back's overshoot or Elastic's amplitude (below 1 counts as 1).
// period: Elastic's period in units of the tween; 0 gives 0.3 (0.45 for InOutElastic).
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude = kEaseDefault, float period = 0);

const char* EaseName(Ease ease);

}  // namespace engine
