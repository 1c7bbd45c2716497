#pragma once
// RIFF/WAVE files: clips load from them, and recordings of the output are read back from them.
// Reads 8, 16, 24 and 32-bit integer PCM and 32-bit float, plain or extensible headers; writes
// 16-bit PCM.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

struct WavData {
  int channels = 0;
  int frequency = 0;
  std::vector<float> samples;  // interleaved, -1 to 1
  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// False (with a reason in error) for a missing, truncated or unsupported file.
bool ReadWav(const std::string& path, WavData& out, std::string* error = nullptr);
bool WriteWav(const std::string& path, const WavData& data);

// A clip named after the file's stem; none (logged) when the file cannot be read.
std::unique_ptr<AudioClip> LoadWavClip(const std::string& path);

}  // namespace engine
