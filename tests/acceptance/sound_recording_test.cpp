// The program's real sound path: it runs with OpenAL Soft's wave-file device, which writes what it
// would play to a file, and the recording is measured: the autoplay car's engine is heard and its
// pitch rises as the car pulls away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"

namespace {

// The strongest period between 40 and 400 Hz in a window, by normalised autocorrelation.
double Fundamental(const std::vector<float>& x, size_t start, size_t window, int rate) {
  const int lo = rate / 400, hi = rate / 40;
  double best = -1;
  int bestLag = lo;
  for (int lag = lo; lag <= hi; ++lag) {
    double a = 0, e1 = 0, e2 = 0;
    for (size_t i = start; i + lag < start + window; ++i) {
      a += x[i] * x[i + lag];
      e1 += x[i] * x[i];
      e2 += x[i + lag] * x[i + lag];
    }
    const double r = a / std::sqrt(e1 * e2 + 1e-12);
    if (r > best) {
      best = r;
      bestLag = lag;
    }
  }
  return static_cast<double>(rate) / bestLag;
}

double Rms(const std::vector<float>& x, size_t start, size_t window) {
  double e = 0;
  for (size_t i = start; i < start + window; ++i) e += x[i] * x[i];
  return std::sqrt(e / window);
}

TEST(SoundRecording, TheAutoplayCarsEngineIsHeardRisingInPitch) {
  const std::string wav = testing::TempDir() + "tervane_engine.wav";
  const std::string dir = testing::TempDir() + "tervane_sound_data";
  std::remove(wav.c_str());
  const std::string cmd = std::string(TERVANE_TEST_BIN_DIR) + "/tervane --headless --frames 180" +
                          " --data-dir " + dir + " --sound-file " + wav + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  engine::WavData rec;
  std::string error;
  ASSERT_TRUE(engine::ReadWav(wav, rec, &error)) << error;
  ASSERT_GT(rec.frames(), rec.frequency * 5 / 2) << "about three seconds were recorded";
  std::vector<float> mono(rec.frames());
  for (int i = 0; i < rec.frames(); ++i) {
    float sum = 0;
    for (int c = 0; c < rec.channels; ++c) sum += rec.samples[i * rec.channels + c];
    mono[i] = sum / rec.channels;
  }

  // The engine catches a second in and idles low; then the revs climb towards the first shift.
  const size_t window = 8192, hop = rec.frequency / 8;
  double idle = 1e9, top = 0, loudest = 0;
  for (size_t at = 0; at + window < mono.size(); at += hop) {
    const double t = static_cast<double>(at) / rec.frequency;
    loudest = std::max(loudest, Rms(mono, at, window));
    if (t >= 0.6 && t <= 1.4) idle = std::min(idle, Fundamental(mono, at, window, rec.frequency));
    if (t >= 1.5) top = std::max(top, Fundamental(mono, at, window, rec.frequency));
  }
  EXPECT_GT(loudest, 0.05) << "the engine is heard";
  EXPECT_LT(idle, 80) << "idle is low";
  EXPECT_GT(top, 1.5 * idle) << "idle " << idle << " Hz, top " << top << " Hz";
  float peak = 0;
  for (float s : rec.samples) peak = std::max(peak, std::fabs(s));
  EXPECT_LT(peak, 1.0f) << "the master is limited";
  std::remove(wav.c_str());
}

}  // namespace
