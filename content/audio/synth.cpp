/*
 * Sounds are built up by adding: Silence gives a zeroed mono buffer, the Add functions sum notes
 * into it, and the filters, Decay and Drive then rework it in place. AddTone, AddVibratoTone and
 * AddNoise share ForNote, which owns the timing, the envelope and the bounds check, so each
 * supplies only its next sample. A filter acts on what is already in the buffer, so a note added
 * after it stays unfiltered.
 */
#include "content/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tervane::content::synth {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

float Oscillator(Wave wave, double phase) {  // phase in cycles
  // Dropping whole cycles leaves 0 to 1, for negative phases too. The triangle then gives -1 at 0,
  // 1 at 0.5 and 0 at 0.75.
  double f = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * f));
    case Wave::Triangle:
      return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Saw:
      return static_cast<float>(2 * f - 1);
    case Wave::Square:
      return f < 0.5 ? 1.0f : -1.0f;
  }
  return 0;
}

float EnvelopeAt(const Envelope& e, float t, float length) {
  float level;
  if (t < e.attack) {
    level = e.attack > 0 ? t / e.attack : 1;
  } else if (e.sustain <= 0 && e.decay >= 10.0f) {
    // Percussive: fall to about -60 dB by the end of the note.
    level = std::exp(-6.9f * (t - e.attack) / std::max(length - e.attack, 1e-3f));
  } else if (t < e.attack + e.decay) {
    // With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 gives 1 - 0.5 * 0.1 / 0.2 = 0.75.
    level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
  } else {
    level = e.sustain;
  }
  const float untilEnd = length - t;
  // The release scales whatever level the note has reached, so it overlaps the earlier stages when
  // the note is short and still ends near zero.
  if (untilEnd < e.release && e.release > 0) level *= std::max(untilEnd / e.release, 0.0f);
  return level;
}

// Runs fn(index, t, level) over the note's frames that fall inside out.
template <class Fn>
void ForNote(Samples& out, float start, float seconds, const Envelope& env, Fn fn) {
  const int first = Frames(start);
  const int count = Frames(seconds);
  for (int i = 0; i < count; ++i) {
    const int at = first + i;
    // Frames outside the buffer never reach fn, so its phase or noise state advances only on
    // written frames, while t and the envelope follow the note's own start.
    if (at < 0 || at >= static_cast<int>(out.size())) continue;
    const float t = static_cast<float>(i) / kSampleRate;
    out[at] += fn(i, t, EnvelopeAt(env, t, seconds));
  }
}

}  // namespace

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }
Samples Silence(float seconds) { return Samples(std::max(Frames(seconds), 0), 0.0f); }

void AddTone(Samples& out, float start, float seconds, float hz0, float hz1, Wave wave, float amp,
             const Envelope& env) {
  double phase = 0;
  // Working in logarithms gives equal pitch steps in equal times: 200 to 800 Hz passes 400 Hz
  // halfway. If either frequency is not positive, the tone holds hz0.
  const double ratio = hz0 > 0 && hz1 > 0 ? std::log(hz1 / hz0) : 0;
  ForNote(out, start, seconds, env, [&](int, float t, float level) {
    const double hz = hz0 * std::exp(ratio * std::min(t / seconds, 1.0f));
    const float v = Oscillator(wave, phase) * amp * level;
    // Summing the phase step by step, not computing it from t, keeps the wave continuous while its
    // frequency changes.
    phase += hz / kSampleRate;
    return v;
  });
}

void AddVibratoTone(Samples& out, float start, float seconds, float hz, float depth, float rateHz,
                    Wave wave, float amp, const Envelope& env) {
  double phase = 0;
  ForNote(out, start, seconds, env, [&](int, float t, float level) {
    const double f = hz * (1 + depth * std::sin(kTwoPi * rateHz * t));
    const float v = Oscillator(wave, phase) * amp * level;
    phase += f / kSampleRate;
    return v;
  });
}

void AddNoise(Samples& out, float start, float seconds, float amp, const Envelope& env,
              uint32_t seed) {
  uint32_t state = seed ? seed : 0x9E3779B9u;
  ForNote(out, start, seconds, env, [&](int, float, float level) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    return white * amp * level;
  });
}

void Decay(Samples& out, float start, float tau) {
  const int first = std::max(Frames(start), 0);
  for (size_t i = first; i < out.size(); ++i)
    out[i] *= std::exp(-static_cast<float>(i - first) / kSampleRate / tau);
}

void LowPass(Samples& s, float cutoffHz) {
  const float a = 1 - std::exp(-static_cast<float>(kTwoPi) * cutoffHz / kSampleRate);
  float y = 0;
  // y is the previous output, and each sample moves it by the fraction a towards the input. A
  // higher cutoff brings a closer to 1.
  for (float& x : s) x = y += a * (x - y);
}

void HighPass(Samples& s, float cutoffHz) {
  const float a = std::exp(-static_cast<float>(kTwoPi) * cutoffHz / kSampleRate);
  float lastX = 0, y = 0;
  for (float& x : s) {
    // A constant input adds nothing here, so y shrinks by a on each sample and any steady offset
    // dies away.
    y = a * (y + x - lastX);
    lastX = x;
    x = y;
  }
}

void BandPass(Samples& s, float hz0, float hz1, float q) {
  // A state-variable filter: cheap to sweep per sample.
  float low = 0, band = 0;
  // Both frequencies must be above zero; a steady centre is hz0 equal to hz1, which makes the
  // ratio 0.
  const double ratio = std::log(hz1 / hz0);
  const float damping = 1.0f / std::max(q, 0.1f);
  for (size_t i = 0; i < s.size(); ++i) {
    const double hz =
        hz0 * std::exp(ratio * static_cast<double>(i) / std::max<size_t>(s.size(), 1));
    // The 18000 Hz cap keeps the sine's angle at about 1.28, below pi / 2, where the coefficient
    // still rises with hz.
    const float f =
        static_cast<float>(2 * std::sin(std::numbers::pi * std::min(hz, 18000.0) / kSampleRate));
    const float high = s[i] - low - damping * band;
    band += f * high;
    low += f * band;
    s[i] = band;
  }
}

void Drive(Samples& s, float amount) {
  // Dividing by this keeps an input of 1 at 1 after shaping. The amount must not be zero.
  const float norm = std::tanh(amount);
  for (float& x : s) x = std::tanh(x * amount) / norm;
}

void Mix(Samples& into, const Samples& from, float gain, float start) {
  const int first = Frames(start);
  for (size_t i = 0; i < from.size(); ++i) {
    // A negative start wraps to a huge index that fails the check until i catches up: with first =
    // -3, sample 3 lands at 0.
    const size_t at = first + i;
    if (at < into.size()) into[at] += from[i] * gain;
  }
}

void Normalize(Samples& s, float peak) {
  float loudest = 0;
  for (float x : s) loudest = std::max(loudest, std::fabs(x));
  if (loudest <= 0) return;
  for (float& x : s) x *= peak / loudest;
}

void MakeLoop(Samples& s, float crossfadeSeconds) {
  // Capping the fade at half the buffer keeps the head and the tail from overlapping.
  const size_t fade = std::min<size_t>(Frames(crossfadeSeconds), s.size() / 2);
  if (fade == 0) return;
  const size_t length = s.size() - fade;
  // The first samples take over from what would have followed the end.
  for (size_t i = 0; i < fade; ++i) {
    const float t = static_cast<float>(i) / fade;
    const float in = std::sin(t * static_cast<float>(std::numbers::pi) / 2);
    const float out = std::cos(t * static_cast<float>(std::numbers::pi) / 2);
    // At i = 0 the head is wholly s[length], the sample that followed the new last one, so the
    // join is continuous. The sine and cosine gains have squares that sum to 1, which keeps the
    // power steady for unrelated signals.
    s[i] = s[i] * in + s[length + i] * out;
  }
  s.resize(length);
}

std::unique_ptr<engine::AudioClip> ToClip(std::string name, const Samples& s) {
  auto clip =
      engine::AudioClip::Create(std::move(name), static_cast<int>(s.size()), 1, kSampleRate);
  if (clip && !s.empty()) clip->SetData(s);
  return clip;
}

}  // namespace tervane::content::synth
