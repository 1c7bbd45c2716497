// The synthesiser's sounds: every one is made, none clips, and the loops close without a click,
// also when played through the output.
#include "content/audio/game_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/openal_output.h"
#include "platform/core/core.h"

namespace tervane::content {
namespace {

float MaxStep(const synth::Samples& s, size_t from, size_t to) {
  float step = 0;
  for (size_t i = std::max<size_t>(from, 1); i < to && i < s.size(); ++i)
    step = std::max(step, std::fabs(s[i] - s[i - 1]));
  return step;
}

// Energy above cutoff as a share of the whole: how bright a sound is.
float Brightness(synth::Samples s, float cutoff) {
  double all = 0, high = 0;
  for (float x : s) all += x * x;
  synth::HighPass(s, cutoff);
  for (float x : s) high += x * x;
  return static_cast<float>(high / all);
}

TEST(GameSounds, EverySoundIsMadeAndStaysBelowFullScale) {
  for (const char* name : SoundNames()) {
    synth::Samples s = MakeSound(name);
    ASSERT_FALSE(s.empty()) << name;
    float peak = 0;
    for (float x : s) {
      ASSERT_TRUE(std::isfinite(x)) << name;
      peak = std::max(peak, std::fabs(x));
    }
    EXPECT_GT(peak, 0.1f) << name << " is audible";
    EXPECT_LE(peak, 0.81f) << name << " leaves headroom";
  }
  EXPECT_TRUE(MakeSound("NoSuchSound").empty());
}

TEST(GameSounds, LoopsRunFromTheirEndIntoTheirStartWithoutAJump) {
  constexpr size_t kNear = 512;
  for (const char* name : SoundNames()) {
    if (!IsLoopingSound(name)) continue;
    synth::Samples s = MakeSound(name);
    const float seam = std::fabs(s.front() - s.back());
    // The steps around the seam on both sides are what a seamless join looks like.
    const float around = std::max(MaxStep(s, 0, kNear), MaxStep(s, s.size() - kNear, s.size()));
    EXPECT_LE(seam, 1.5f * around + 1e-4f) << name;
  }
}

TEST(GameSounds, EngineLayersShareAFundamentalAndDifferInBrightness) {
  // Whole cycles of the fundamental fit the loop, so any pitch keeps the seam closed.
  EXPECT_FLOAT_EQ(std::fmod(kEngineFundamentalHz * kEngineLoopSeconds, 1.0f), 0);
  const float onLoad = Brightness(MakeSound(kEngineOnLoadClip), 300);
  const float offLoad = Brightness(MakeSound(kEngineOffLoadClip), 300);
  const float idle = Brightness(MakeSound(kEngineIdleClip), 300);
  EXPECT_GT(onLoad, offLoad * 1.2f);
  EXPECT_GT(offLoad, idle);
}

TEST(GameSounds, ALoopedClipPlaysThroughTheOutputWithoutAClickAtItsSeam) {
  engine::Engine::Init();
  {
    engine::OpenALOutputOptions options;
    options.device = engine::OpenALOutputOptions::Device::Loopback;
    options.channels = 1;
    auto output = engine::OpenALOutput::Open(options);
    ASSERT_NE(output, nullptr);
    synth::Samples samples = MakeSound(kEngineOnLoadClip);
    auto clip = synth::ToClip(kEngineOnLoadClip, samples);
    auto* source = engine::GameObject::Create("engine")->AddComponent<engine::AudioSource>();
    source->clip = clip.get();
    source->loop = true;
    source->Play();
    synth::Samples recording, chunk;
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 loops
      engine::Engine::Frame();
      output->Render(chunk, synth::kSampleRate / 60);
      recording.insert(recording.end(), chunk.begin(), chunk.end());
    }
    // Skip the first frame's fade-in; past it no step is steeper than the clip's own steepest.
    EXPECT_LE(MaxStep(recording, 1024, recording.size()),
              1.1f * MaxStep(samples, 0, samples.size()));
    EXPECT_GT(MaxStep(recording, 1024, recording.size()),
              0.5f * MaxStep(samples, 0, samples.size()));
  }
  engine::Engine::Shutdown();
}

}  // namespace
}  // namespace tervane::content
