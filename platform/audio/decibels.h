#pragma once
// Mixer levels are in decibels; sources and the output work in linear gain.
#include <cmath>

namespace engine {

// At or below this level a group is silent.
inline constexpr float kSilenceDecibels = -80.0f;
// The loudest a mixer group may be driven.
inline constexpr float kMaxDecibels = 20.0f;

inline float DecibelsToLinear(float dB) {
  if (!(dB > kSilenceDecibels)) return 0.0f;  // NaN is silence too
  return std::pow(10.0f, dB / 20.0f);
}

inline float LinearToDecibels(float linear) {
  if (!(linear > 0.0f)) return kSilenceDecibels;
  float dB = 20.0f * std::log10(linear);
  return dB < kSilenceDecibels ? kSilenceDecibels : dB;
}

}  // namespace engine
