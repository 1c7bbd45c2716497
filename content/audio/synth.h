#pragma once
// A small synthesiser for the game's sounds: oscillators, noise, envelopes and filters written
// into mono sample buffers at 44.1 kHz, then turned into clips. Every sound of the game is made
// here in code; nothing is recorded or downloaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace tervane::content::synth {

inline constexpr int kSampleRate = 44100;
using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Saw, Square };

// Attack, decay to the sustain level, hold, release at the end of the note (seconds).
struct Envelope {
  float attack = 0.005f;
  float decay = 0;
  float sustain = 1;
  float release = 0.01f;
};
// A hit: instant attack, then an exponential fall to silence over the note.
inline constexpr Envelope kPercussive{0.001f, 10.0f, 0, 0.005f};

// Frames for this many seconds.
int Frames(float seconds);
Samples Silence(float seconds);

// One oscillator whose frequency glides exponentially from hz0 to hz1, added in at start.
void AddTone(Samples& out, float start, float seconds, float hz0, float hz1, Wave wave, float amp,
             const Envelope& env = {});
// A tone with a vibrato of depth (fraction of the frequency) at rateHz.
void AddVibratoTone(Samples& out, float start, float seconds, float hz, float depth, float rateHz,
                    Wave wave, float amp, const Envelope& env = {});
// White noise, seeded so every build makes the same sound.
void AddNoise(Samples& out, float start, float seconds, float amp, const Envelope& env,
              uint32_t seed);
// A decaying exponential envelope starting at start: out *= e^(-t / tau) from there.
void Decay(Samples& out, float start, float tau);

// Filters over the whole buffer (one-pole low and high pass; a resonant band pass whose centre
// may sweep from hz0 to hz1 over the buffer).
void LowPass(Samples& s, float cutoffHz);
void HighPass(Samples& s, float cutoffHz);
void BandPass(Samples& s, float hz0, float hz1, float q);
// Soft saturation, for grit.
void Drive(Samples& s, float amount);

void Mix(Samples& into, const Samples& from, float gain, float start = 0);
// Scales so the loudest sample is at peak.
void Normalize(Samples& s, float peak);
// Crossfades the last crossfadeSeconds into the start and drops them, so the end runs straight
// into the start when the clip loops.
void MakeLoop(Samples& s, float crossfadeSeconds);

std::unique_ptr<engine::AudioClip> ToClip(std::string name, const Samples& s);

}  // namespace tervane::content::synth
