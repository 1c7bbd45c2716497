// The sound output path: the audio model played through OpenAL Soft's loopback device, frames
// pulled in step with the simulated clock, and the recording measured.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/openal_output.h"
#include "platform/audio/wav_file.h"
#include "platform/core/core.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;
// 44100 / 60 is exactly 735, so pulling this many samples per frame keeps the recording in step
// with the clock without a remainder building up.
constexpr int kFramesPerTick = kRate / 60;  // headless frames are 1/60 s

// The tone has amplitude 1, so a measured peak reads directly as the gain applied. At 441 Hz a
// period is 100 samples, which puts a sample right on the crest, and a one-second clip holds 441
// whole periods and loops without a jump.
std::unique_ptr<AudioClip> Sine(const char* name, float seconds, float hz) {
  auto clip = AudioClip::CreateWithLength(name, seconds, 1, kRate);
  std::vector<float> d(clip->samples());
  for (size_t i = 0; i < d.size(); ++i)
    d[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / kRate));
  clip->SetData(d);
  return clip;
}

// Looks at samples in [from, to), cut off at the end of x. Callers often pass the second half of a
// recording, to leave out the stretch just after a change.
float Peak(const std::vector<float>& x, size_t from, size_t to) {
  float p = 0;
  for (size_t i = from; i < to && i < x.size(); ++i) p = std::max(p, std::fabs(x[i]));
  return p;
}

// Seconds during which the recording is louder than a whisper.
double AudibleSeconds(const std::vector<float>& x) {
  // Measures the span from the first to the last loud sample, so the zero crossings of the tone do
  // not shorten it. In a non-empty recording without a loud sample, first stays beyond last and
  // the result is 0.
  size_t first = x.size(), last = 0;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i]) > 0.01f) {
      first = std::min(first, i);
      last = i;
    }
  return first > last ? 0 : static_cast<double>(last - first + 1) / kRate;
}

class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    OpenALOutputOptions options;
    options.device = OpenALOutputOptions::Device::Loopback;
    options.channels = 1;  // a centred voice reaches a mono mix at its own gain
    output = OpenALOutput::Open(options);
    ASSERT_NE(output, nullptr);
    source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->playOnAwake = false;
  }
  void TearDown() override {
    // The output is closed while the engine and its sources still exist.
    output.reset();
    Engine::Shutdown();
  }

  // Runs frames and keeps what the device mixed during them.
  std::vector<float> Record(int frames) {
    std::vector<float> all, chunk;
    for (int i = 0; i < frames; ++i) {
      // The frame runs before the render, so the samples pulled reflect the state that frame left.
      // Record(30) returns 30 * 735 = 22050 samples, half a second.
      Engine::Frame();
      output->Render(chunk, kFramesPerTick);
      all.insert(all.end(), chunk.begin(), chunk.end());
    }
    return all;
  }

  std::unique_ptr<OpenALOutput> output;
  AudioSource* source = nullptr;
};

TEST_F(SoundOutputTest, VolumeAndGroupLevelSetThePeak) {
  AudioMixer mixer;
  AudioMixerGroup* master = mixer.AddGroup("Master");
  // -6.0206 dB is a gain of 0.5; with the source volume of 0.5 the expected peak is 0.25. Raising
  // the group to 0 dB leaves the volume alone, hence 0.5 afterwards.
  AudioMixerGroup* effect = mixer.AddGroup("Effect", master, -6.0206f);
  auto sine = Sine("sine", 1, 441);
  source->clip = sine.get();
  source->loop = true;
  source->volume = 0.5f;
  source->outputAudioMixerGroup = effect;
  source->Play();
  std::vector<float> rec = Record(30);
  EXPECT_NEAR(Peak(rec, rec.size() / 2, rec.size()), 0.25f, 0.005f);

  effect->SetAttenuation(0);
  rec = Record(30);
  EXPECT_NEAR(Peak(rec, rec.size() / 2, rec.size()), 0.5f, 0.01f) << "a level change is heard";

  source->mute = true;
  rec = Record(10);
  EXPECT_LT(Peak(rec, rec.size() / 2, rec.size()), 0.001f);
}

TEST_F(SoundOutputTest, PitchTwoHalvesTheDuration) {
  auto beep = Sine("beep", 0.5f, 441);
  source->clip = beep.get();
  source->Play();
  // 45 frames are 0.75 s, long enough for the half-second clip to end within the recording.
  EXPECT_NEAR(AudibleSeconds(Record(45)), 0.5, 0.02);

  source->pitch = 2;
  source->Play();
  EXPECT_NEAR(AudibleSeconds(Record(45)), 0.25, 0.02);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(output->voicesInUse(), 0) << "a finished voice gives its source back to the pool";
}

TEST_F(SoundOutputTest, PositionalSourceFollowsTheLogarithmicRollOff) {
  auto sine = Sine("sine", 1, 441);
  // The listener is left where it was created and the source moves along z, so the z value is the
  // distance.
  GameObject::Create("ear")->AddComponent<AudioListener>();
  source->clip = sine.get();
  source->loop = true;
  source->spatialBlend = 1;
  source->minDistance = 2;
  source->maxDistance = 20;
  // Doppler is switched off because the source jumps between cases, and motion should not affect
  // what is measured.
  source->dopplerLevel = 0;
  source->Play();
  struct Case {
    float distance, gain;
  };
  // Inside minDistance full volume; then min / d; past maxDistance held at min / max.
  for (Case c : {Case{1, 1}, Case{4, 0.5f}, Case{20, 0.1f}, Case{80, 0.1f}}) {
    source->transform()->SetPosition(Vector3(0, 0, c.distance));
    std::vector<float> rec = Record(20);
    EXPECT_NEAR(Peak(rec, rec.size() / 2, rec.size()), c.gain, 0.01f) << c.distance;
  }

  // The source is still 80 away from the last case, so full volume can come only from the blend.
  source->spatialBlend = 0;
  std::vector<float> rec = Record(20);
  EXPECT_NEAR(Peak(rec, rec.size() / 2, rec.size()), 1, 0.01f) << "a flat source ignores distance";
}

TEST_F(SoundOutputTest, OverlappingOneShotsAndDelayedStartsAreHeard) {
  auto beep = Sine("beep", 0.2f, 441);
  source->volume = 0.25f;
  source->PlayOneShot(beep.get());
  source->PlayOneShot(beep.get());
  // 6 frames are 0.1 s, halfway through the 0.2 s clips, so both voices are still sounding and
  // 0.25 + 0.25 = 0.5. Twelve more frames take the time to 0.3 s, past their end.
  std::vector<float> rec = Record(6);
  EXPECT_NEAR(Peak(rec, 0, rec.size()), 0.5f, 0.02f) << "two voices in phase add up";
  EXPECT_EQ(output->voicesInUse(), 2);
  Record(12);
  EXPECT_EQ(output->voicesInUse(), 0);

  source->clip = beep.get();
  source->PlayDelayed(0.5f);
  rec = Record(60);
  size_t first = 0;
  while (first < rec.size() && std::fabs(rec[first]) < 0.01f) ++first;
  // The start may fall up to one frame away from the requested time, plus a small allowance for
  // the threshold.
  EXPECT_NEAR(static_cast<double>(first) / kRate, 0.5, 1.0 / 60 + 0.005);
}

TEST_F(SoundOutputTest, PauseHoldsAndStopSilences) {
  auto sine = Sine("sine", 1, 441);
  source->clip = sine.get();
  source->loop = true;
  source->Play();
  Record(5);
  source->Pause();
  std::vector<float> rec = Record(10);
  EXPECT_LT(Peak(rec, rec.size() / 2, rec.size()), 0.001f);
  source->UnPause();
  rec = Record(10);
  EXPECT_GT(Peak(rec, rec.size() / 2, rec.size()), 0.9f);
  source->gameObject()->SetActive(false);
  rec = Record(10);
  EXPECT_LT(Peak(rec, rec.size() / 2, rec.size()), 0.001f) << "a disabled source goes quiet";
  EXPECT_EQ(output->voicesInUse(), 0);
}

TEST(WavFileTest, WritesAndReadsBackAndRejectsBadFiles) {
  const std::string path = ::testing::TempDir() + "tone.wav";
  WavData wav;
  wav.channels = 2;
  wav.frequency = 22050;
  // Samples are interleaved: six values in two channels make three frames, which is what samples()
  // counts.
  wav.samples = {0, 0.5f, -0.5f, 1, -1, 0.25f};
  ASSERT_TRUE(WriteWav(path, wav));
  auto clip = LoadWavClip(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "tone");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_EQ(clip->frequency(), 22050);
  for (size_t i = 0; i < wav.samples.size(); ++i)
    EXPECT_NEAR(clip->data()[i], wav.samples[i], 1.0f / 16000) << i;

  const std::string junk = ::testing::TempDir() + "junk.wav";
  FILE* f = std::fopen(junk.c_str(), "wb");
  const char header[] = "RIFF\x04\0\0\0WAVE";
  // The header contains zero bytes, so its length comes from sizeof; subtracting 1 leaves out the
  // string's terminator.
  std::fwrite(header, 1, sizeof header - 1, f);
  std::fclose(f);
  std::string error;
  EXPECT_FALSE(ReadWav(junk, wav, &error));
  EXPECT_EQ(error, "no data chunk");
  EXPECT_EQ(LoadWavClip(::testing::TempDir() + "missing.wav"), nullptr);
}

}  // namespace
