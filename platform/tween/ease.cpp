/*
 * Turns tween progress t into eased progress with closed formulas chosen by one switch, and gives
 * printable names for the Ease values. Nothing here keeps state, so a result depends on the
 * arguments alone. The three bounce eases are mirrored or halved forms of OutBounce, and the three
 * elastic ones share ElasticShape for their amplitude and phase.
 */
#include "platform/tween/ease.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace engine {

namespace {

constexpr float kHalfPi = Mathf::PI * 0.5f;
constexpr float kTwoPi = Mathf::PI * 2.0f;
// Lets OutBack peak at about 1.1, a tenth past the end, before it settles.
constexpr float kBackOvershoot = 1.70158f;

// Four parabolas that meet at height 1. Since n is d squared, the first reaches 1 at t = 1/2.75;
// the later ones dip to 0.75, 0.9375 and 0.984375. Changing one constant alone opens a jump
// between arcs.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Amplitude below 1 cannot reach the end points; the classic form then uses 1.
void ElasticShape(float amplitude, float period, float& a, float& s) {
  // NaN needs its own test, as NaN < 1 is false and kEaseDefault would pass through as the
  // amplitude.
  a = std::isnan(amplitude) || amplitude < 1.0f ? 1.0f : amplitude;
  // s is the phase at which a * sin(-s * 2pi / period) is -1, so the wave joins the start value.
  // With period 0.3, amplitude 1 gives 0.075 and amplitude 2 gives 0.025.
  s = a == 1.0f ? period / 4.0f : period / kTwoPi * std::asin(1.0f / a);
}

float Pow2(float x) { return std::exp2(x); }

}  // namespace

// t is not clamped on entry: the polynomial eases extrapolate outside 0..1, while Expo and Elastic
// hold their end values.
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period) {
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(Mathf::PI * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      // Remaps the second half to run from 1 down to 0, as the other InOut powers do: t = 0.75
      // becomes 0.5 and returns 0.875.
      t = -2.0f * t + 2.0f;
      return 1.0f - t * t * 0.5f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      t -= 1.0f;
      return t * t * t + 1.0f;
    case Ease::InOutCubic:
      if (t < 0.5f) return 4.0f * t * t * t;
      t = -2.0f * t + 2.0f;
      return 1.0f - t * t * t * 0.5f;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      t -= 1.0f;
      return 1.0f - t * t * t * t;
    case Ease::InOutQuart:
      if (t < 0.5f) return 8.0f * t * t * t * t;
      t = -2.0f * t + 2.0f;
      return 1.0f - t * t * t * t * 0.5f;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      t -= 1.0f;
      return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      t = -2.0f * t + 2.0f;
      return 1.0f - t * t * t * t * t * 0.5f;
    case Ease::InExpo:
      // Without the test, t = 0 would give 2^-10, about 0.001, instead of 0.
      return t <= 0.0f ? 0.0f : Pow2(10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      if (t < 0.5f) return Pow2(20.0f * t - 10.0f) * 0.5f;
      return (2.0f - Pow2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc:
      // fmax keeps a t slightly above 1 from giving sqrt a negative number, which would return
      // NaN.
      return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
      t -= 1.0f;
      return std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::InOutCirc:
      if (t < 0.5f) return (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t))) * 0.5f;
      t = -2.0f * t + 2.0f;
      return (std::sqrt(std::fmax(0.0f, 1.0f - t * t)) + 1.0f) * 0.5f;
    case Ease::InElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      float p = period > 0 ? period : 0.3f, a, s;
      ElasticShape(overshootOrAmplitude, p, a, s);
      t -= 1.0f;
      return -(a * Pow2(10.0f * t) * std::sin((t - s) * kTwoPi / p));
    }
    case Ease::OutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      float p = period > 0 ? period : 0.3f, a, s;
      ElasticShape(overshootOrAmplitude, p, a, s);
      return a * Pow2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      float p = period > 0 ? period : 0.45f, a, s;
      ElasticShape(overshootOrAmplitude, p, a, s);
      // Now -1..1; both branches give 0.5 at the middle.
      t = t * 2.0f - 1.0f;
      if (t < 0.0f) return -0.5f * a * Pow2(10.0f * t) * std::sin((t - s) * kTwoPi / p);
      return 0.5f * a * Pow2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
    }
    case Ease::InBack: {
      // Testing for NaN leaves 0 usable as an overshoot: it turns the formula into t cubed.
      float s = std::isnan(overshootOrAmplitude) ? kBackOvershoot : overshootOrAmplitude;
      return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack: {
      float s = std::isnan(overshootOrAmplitude) ? kBackOvershoot : overshootOrAmplitude;
      t -= 1.0f;
      return t * t * ((s + 1.0f) * t + s) + 1.0f;
    }
    case Ease::InOutBack: {
      // The factor makes up for each half being scaled by 0.5, keeping the default overshoot near
      // a tenth.
      float s = (std::isnan(overshootOrAmplitude) ? kBackOvershoot : overshootOrAmplitude) * 1.525f;
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
      t -= 2.0f;
      return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f;
      return (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached for a value outside the enum, which then acts as Linear.
  return t;
}

const char* EaseName(Ease ease) {
  // Indexed by the enum's value, so the order must match Ease exactly; a new ease goes in the same
  // place in both.
  static const char* const names[] = {
      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
      "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
      "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
      "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
      "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
      "InOutBounce",  "Custom"};
  auto i = static_cast<size_t>(ease);
  return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

}  // namespace engine
