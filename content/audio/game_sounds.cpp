/*
 * Synthesises the game's sounds in code, with no recordings. Make picks a recipe by name, fills a
 * buffer with tones and noise, filters it and scales it to a peak. SoundNames is the list that
 * RegisterSoundContent walks, handing the resource system a maker for each entry, while MakeSound
 * gives the raw samples directly. A new sound therefore needs a branch in Make and an entry in
 * SoundNames, and one in IsLoopingSound if it repeats.
 */
#include "content/audio/game_sounds.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>

#include "platform/assets/resources.h"

namespace tervane::content {
namespace {

using namespace synth;

// Loudest sample of an effect; music sits lower so the effects stay on top.
constexpr float kEffectPeak = 0.8f;
constexpr float kMusicPeak = 0.45f;
constexpr float kLoopCrossfade = 0.08f;

// Noise that loops without a seam, filtered by shape before the loop is closed.
Samples LoopedNoise(float seconds, float amp, uint32_t seed,
                    const std::function<void(Samples&)>& shape) {
  // The buffer is longer than asked by the crossfade that MakeLoop is given below.
  Samples n = Silence(seconds + kLoopCrossfade);
  AddNoise(n, 0, seconds + kLoopCrossfade, amp, {0, 0, 1, 0}, seed);
  // Filtering has to come before MakeLoop: a filter run over the closed loop would start from rest
  // at its first sample and bring the seam back.
  shape(n);
  MakeLoop(n, kLoopCrossfade);
  return n;
}

// One engine layer: the fundamental and its harmonics (all whole cycles in the loop), a firing
// pulse that makes it throb, and a little noise. brightness lifts the upper harmonics.
Samples EngineLayer(float fundamental, int harmonics, float brightness, float noise, uint32_t seed,
                    float throbHz) {
  const float seconds = kEngineLoopSeconds;
  Samples s = Silence(seconds);
  const Envelope flat{0, 0, 1, 0};
  for (int h = 1; h <= harmonics; ++h) {
    // Each harmonic falls by 1/h and again by brightness: at 0.8 the first three are 1, 0.4 and
    // about 0.21, at 0.3 they are 1, 0.15 and 0.03.
    const float amp = std::pow(brightness, static_cast<float>(h - 1)) / h;
    AddTone(s, 0, seconds, fundamental * h, fundamental * h, Wave::Sine, amp, flat);
  }
  // The firing throb: amplitude modulation at a whole number of hertz keeps the loop exact.
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The factor swings between 0.5 and 1, so the layer throbs but does not fall silent.
    s[i] *= static_cast<float>(0.75 + 0.25 * std::sin(2 * std::numbers::pi * throbHz * t));
  }
  Drive(s, 1.5f);
  // The noise joins after the throb and the drive, so it stays an even bed under the pulsing tone.
  Mix(s, LoopedNoise(seconds, noise, seed, [&](Samples& n) { BandPass(n, 300, 300, 1.2f); }), 1);
  Normalize(s, kEffectPeak);
  return s;
}

// A burst of noise over a thump that falls to half its pitch. The low-pass runs before the thump
// and the rattle are added, so the rattle keeps its high frequencies.
Samples Crash(uint32_t seed, float thumpHz, float length) {
  Samples s = Silence(length);
  AddNoise(s, 0, length, 1, kPercussive, seed);
  LowPass(s, 2500);
  AddTone(s, 0, length * 0.6f, thumpHz, thumpHz * 0.5f, Wave::Sine, 1.2f, kPercussive);
  AddNoise(s, 0.03f, 0.25f, 0.35f, kPercussive, seed + 7);  // rattle of loose parts
  Drive(s, 2);
  Normalize(s, kEffectPeak);
  return s;
}

// Equal temperament around A4: 0 gives 440 Hz, 3 about 523 Hz and -12 gives 220 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// A cheerful loop: four bars of chords over a bass and a beat, every note inside the loop.
Samples MusicLoop(const int (&chordRoots)[4], float bpm, uint32_t seed, Wave lead) {
  // At 132 beats a minute a beat lasts about 0.45 s and the four bars about 7.3 s; at 112 they
  // last about 8.6 s.
  const float beat = 60.0f / bpm;
  const float bar = 4 * beat;
  Samples s = Silence(4 * bar);
  const int majorTriad[3] = {0, 4, 7};
  const int melody[8] = {7, 4, 0, 4, 7, 12, 7, 4};
  for (int b = 0; b < 4; ++b) {
    const float at = b * bar;
    const int root = chordRoots[b];
    // The chord sits an octave below the root and the bass two octaves below it, which leaves the
    // root's own octave and the one above to the lead.
    for (int n : majorTriad)
      AddTone(s, at, bar * 0.95f, Note(root + n - 12), Note(root + n - 12), Wave::Triangle, 0.18f,
              {0.02f, 0.3f, 0.6f, 0.2f});
    for (int q = 0; q < 4; ++q) {
      AddTone(s, at + q * beat, beat * 0.9f, Note(root - 24), Note(root - 24), Wave::Square, 0.12f,
              {0.005f, 0.1f, 0.5f, 0.05f});
      // Kick on every beat, a hat on the off-beats.
      AddTone(s, at + q * beat, 0.18f, 120, 45, Wave::Sine, 0.7f, kPercussive);
      Samples hat = Silence(0.05f);
      // The seed differs for each of the sixteen beats, so the hats do not repeat the same burst.
      AddNoise(hat, 0, 0.05f, 0.25f, kPercussive, seed + b * 4 + q);
      // The hat is filtered in a buffer of its own, since a high-pass on s would strip the bass
      // and kick already there.
      HighPass(hat, 6000);
      Mix(s, hat, 1, at + (q + 0.5f) * beat);
    }
    // Eight half-beat notes to a bar. Adding b starts each bar one step further into the pattern:
    // bar 0 opens on 7, bar 1 on 4, bar 2 on 0. The last note ends at 3.95 beats, inside the bar.
    for (int m = 0; m < 8; ++m)
      AddTone(s, at + m * beat / 2, beat * 0.45f, Note(root + melody[(m + b) % 8]),
              Note(root + melody[(m + b) % 8]), lead, 0.12f, {0.01f, 0.05f, 0.7f, 0.05f});
  }
  Normalize(s, kMusicPeak);
  return s;
}

// Compares the text of the name, not its address. A name without a recipe gives an empty buffer.
Samples Make(const std::string& name) {
  const Envelope flat{0, 0, 1, 0};
  // The three running layers share one fundamental, so they stay in tune when heard together; load
  // is told apart by more harmonics, brightness, noise and a faster throb.
  if (name == kEngineIdleClip) return EngineLayer(kEngineFundamentalHz, 3, 0.3f, 0.05f, 11, 6);
  if (name == kEngineOnLoadClip) return EngineLayer(kEngineFundamentalHz, 6, 0.8f, 0.12f, 12, 20);
  if (name == kEngineOffLoadClip) return EngineLayer(kEngineFundamentalHz, 3, 0.45f, 0.06f, 13, 10);
  if (name == kEngineStartClip) {
    // The starter whirrs, the engine catches and settles to idle.
    Samples s = Silence(1.1f);
    AddTone(s, 0, 0.6f, 140, 180, Wave::Saw, 0.25f, {0.02f, 0, 1, 0.05f});
    // Six ticks 0.1 s apart, the last ending at 0.56 s, just as the engine tones come in at 0.55
    // s.
    for (int k = 0; k < 6; ++k) AddNoise(s, k * 0.1f, 0.06f, 0.2f, kPercussive, 30 + k);
    AddTone(s, 0.55f, 0.55f, 40, 60, Wave::Saw, 0.6f, {0.01f, 0.2f, 0.6f, 0.2f});
    AddTone(s, 0.55f, 0.55f, 80, 120, Wave::Sine, 0.5f, {0.01f, 0.2f, 0.6f, 0.2f});
    LowPass(s, 1800);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kGearShiftClip) {
    Samples s = Silence(0.18f);
    AddNoise(s, 0, 0.04f, 0.6f, kPercussive, 41);
    // Filters only the click, because the low thump is added afterwards and would be mostly
    // removed by a band around 2500 Hz.
    BandPass(s, 2500, 2500, 3);
    AddTone(s, 0.02f, 0.14f, 90, 60, Wave::Sine, 0.8f, kPercussive);
    Normalize(s, kEffectPeak * 0.8f);
    return s;
  }
  if (name == kReverseBeepClip) {
    // Beep for half a second, quiet for half: a whole number of cycles each.
    Samples s = Silence(1.0f);
    AddTone(s, 0, 0.5f, 1000, 1000, Wave::Sine, 0.6f, {0.005f, 0, 1, 0.005f});
    AddTone(s, 0, 0.5f, 2000, 2000, Wave::Sine, 0.15f, {0.005f, 0, 1, 0.005f});
    Normalize(s, kEffectPeak * 0.7f);
    return s;
  }
  if (name == kWindClip) {
    Samples s = LoopedNoise(3.0f, 1, 51, [](Samples& n) {
      BandPass(n, 500, 500, 0.8f);
      LowPass(n, 1500);
    });
    Normalize(s, kEffectPeak * 0.8f);
    return s;
  }
  if (name == kBrakeSquealClip) {
    Samples s = Silence(1.0f);
    // The squeal is a looping sound, so its tones hold a flat envelope for the whole second; a
    // fade at either end would be heard on each repeat.
    AddVibratoTone(s, 0, 1.0f, 2900, 0.01f, 7, Wave::Sine, 0.5f, flat);
    AddVibratoTone(s, 0, 1.0f, 5800, 0.01f, 7, Wave::Sine, 0.12f, flat);
    Mix(s, LoopedNoise(1.0f, 0.4f, 61, [](Samples& n) { BandPass(n, 3000, 3000, 6); }), 1);
    Normalize(s, kEffectPeak * 0.7f);
    return s;
  }
  // Later variants are deeper and longer: k = 0 gives 70 Hz over 0.6 s, k = 2 gives 46 Hz over 0.9
  // s.
  for (int k = 0; k < 3; ++k)
    if (name == kCrashClips[k]) return Crash(71 + k, 70.0f - k * 12, 0.6f + 0.15f * k);
  if (name == kTurboClip) {
    Samples s = Silence(1.0f);
    AddVibratoTone(s, 0, 1.0f, 3200, 0.004f, 5, Wave::Sine, 0.4f, flat);
    Mix(s, LoopedNoise(1.0f, 0.5f, 81, [](Samples& n) { BandPass(n, 4000, 4000, 2); }), 1);
    Normalize(s, kEffectPeak * 0.6f);
    return s;
  }
  if (name == kTurboBlowClip) {
    Samples s = Silence(0.7f);
    AddNoise(s, 0, 0.7f, 1, {0.005f, 0.1f, 0.7f, 0.4f}, 91);
    BandPass(s, 5000, 1200, 1.5f);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kExhaustPopClip) {
    Samples s = Silence(0.25f);
    AddNoise(s, 0, 0.25f, 1, kPercussive, 95);
    LowPass(s, 900);
    AddTone(s, 0, 0.12f, 70, 40, Wave::Sine, 0.8f, kPercussive);
    // Driven after both parts are in, so the noise and the thump distort together as one pop.
    Drive(s, 3);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kDoorOpenClip) {
    // The latch clicks, the hinge creaks.
    Samples s = Silence(0.5f);
    AddNoise(s, 0, 0.03f, 0.8f, kPercussive, 101);
    HighPass(s, 1500);
    AddVibratoTone(s, 0.05f, 0.4f, 420, 0.06f, 23, Wave::Saw, 0.15f, {0.05f, 0, 1, 0.1f});
    BandPass(s, 1500, 900, 2);
    Normalize(s, kEffectPeak * 0.7f);
    return s;
  }
  if (name == kDoorCloseClip) {
    Samples s = Silence(0.4f);
    AddTone(s, 0, 0.35f, 85, 55, Wave::Sine, 1, kPercussive);
    AddNoise(s, 0, 0.08f, 0.5f, kPercussive, 111);
    LowPass(s, 1200);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kUIClickClip) {
    Samples s = Silence(0.04f);
    AddTone(s, 0, 0.04f, 1400, 1000, Wave::Sine, 1, kPercussive);
    Normalize(s, 0.35f);  // short and soft
    return s;
  }
  if (name == kUIPopupClip) {
    Samples s = Silence(0.22f);
    AddTone(s, 0, 0.2f, 420, 980, Wave::Triangle, 1, {0.005f, 0.1f, 0.5f, 0.08f});
    Normalize(s, 0.4f);
    return s;
  }
  if (name == kSplashClip) {
    Samples s = Silence(1.0f);
    AddNoise(s, 0, 1.0f, 1, {0.01f, 0.15f, 0.3f, 0.6f}, 121);
    BandPass(s, 3000, 600, 0.9f);
    AddTone(s, 0, 0.3f, 120, 50, Wave::Sine, 0.6f, kPercussive);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kImpactClip) {
    Samples s = Silence(0.35f);
    AddTone(s, 0, 0.35f, 110, 45, Wave::Sine, 1, kPercussive);
    AddNoise(s, 0, 0.12f, 0.6f, kPercussive, 131);
    LowPass(s, 1500);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kScreamClip) {
    // A voice: a buzzy source through two vowel formants, its pitch leaping up and falling.
    Samples src = Silence(0.9f);
    AddVibratoTone(src, 0, 0.9f, 520, 0.03f, 6, Wave::Saw, 1, {0.03f, 0.2f, 0.8f, 0.25f});
    // Each formant filters its own copy and the results are added; run one after the other on a
    // single buffer, the filters would weaken each other's band.
    Samples a = src, b = src;
    BandPass(a, 800, 700, 5);
    BandPass(b, 1200, 1100, 5);
    Samples s = Silence(0.9f);
    Mix(s, a, 1);
    Mix(s, b, 0.7f);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kWinJingleClip) {
    Samples s = Silence(1.6f);
    const int notes[] = {3, 7, 10, 15};  // C E G C, rising
    for (int i = 0; i < 4; ++i)
      AddTone(s, i * 0.13f, i == 3 ? 1.0f : 0.3f, Note(notes[i]), Note(notes[i]), Wave::Square,
              0.25f, {0.005f, 0.1f, 0.6f, 0.2f});
    // The full chord enters at 0.52 s, after the fourth note has started at 0.39 s, and ends at
    // 1.57 s, inside the 1.6 s buffer.
    for (int n : {3, 7, 10, 15})
      AddTone(s, 0.52f, 1.05f, Note(n), Note(n), Wave::Triangle, 0.3f, {0.01f, 0.3f, 0.5f, 0.4f});
    LowPass(s, 5000);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kWastedStingClip) {
    Samples s = Silence(1.8f);
    // The last note starts at 0.9 s, lasts to the end of the buffer and sags by 6 per cent, from
    // about 196 Hz to 184 Hz.
    const int notes[] = {3, 2, 1, -2};  // a falling, flattening line
    for (int i = 0; i < 4; ++i)
      AddTone(s, i * 0.3f, i == 3 ? 0.9f : 0.32f, Note(notes[i] - 12),
              Note(notes[i] - 12) * (i == 3 ? 0.94f : 1.0f), Wave::Saw, 0.3f,
              {0.01f, 0.1f, 0.7f, 0.15f});
    AddTone(s, 0, 1.8f, Note(-33), Note(-34), Wave::Sine, 0.5f, {0.2f, 0, 1, 0.5f});
    LowPass(s, 2200);
    Normalize(s, kEffectPeak);
    return s;
  }
  if (name == kMusicHomeClip) {
    const int roots[4] = {3, -2, 0, -4};  // C G A F
    return MusicLoop(roots, 112, 141, Wave::Triangle);
  }
  if (name == kMusicLevelClip) {
    const int roots[4] = {-2, 3, 5, 3};  // G C D C
    return MusicLoop(roots, 132, 151, Wave::Square);
  }
  return {};
}

}  // namespace

const std::vector<const char*>& SoundNames() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n = {kEngineIdleClip,  kEngineOnLoadClip, kEngineOffLoadClip,
                                  kEngineStartClip, kGearShiftClip,    kReverseBeepClip,
                                  kWindClip,        kBrakeSquealClip};
    for (const char* c : kCrashClips) n.push_back(c);
    for (const char* c :
         {kTurboClip, kTurboBlowClip, kExhaustPopClip, kDoorOpenClip, kDoorCloseClip, kUIClickClip,
          kUIPopupClip, kSplashClip, kImpactClip, kScreamClip, kWinJingleClip, kWastedStingClip,
          kMusicHomeClip, kMusicLevelClip})
      n.push_back(c);
    return n;
  }();
  return names;
}

// Compares text, so a name from any buffer matches; it must not be null, because strcmp reads it.
bool IsLoopingSound(const char* name) {
  for (const char* loop :
       {kEngineIdleClip, kEngineOnLoadClip, kEngineOffLoadClip, kReverseBeepClip, kWindClip,
        kBrakeSquealClip, kTurboClip, kMusicHomeClip, kMusicLevelClip})
    if (std::strcmp(name, loop) == 0) return true;
  return false;
}

// A null name gives an empty buffer; the check comes first because Make takes a std::string, which
// cannot be built from null.
Samples MakeSound(const char* name) { return name ? Make(name) : Samples{}; }

void RegisterSoundContent() {
  // The lambda keeps just the name pointer and synthesises the clip when it is called, so the
  // samples are not made in this loop itself.
  for (const char* name : SoundNames())
    engine::Resources::RegisterAsset(name, [name] { return synth::ToClip(name, Make(name)); });
}

}  // namespace tervane::content
