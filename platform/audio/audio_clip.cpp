/*
 * Creates clips and copies interleaved samples in and out of them. Create fixes only the format;
 * storage is allocated by the first SetData that fits, and until then GetData yields silence.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine {

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
  // A length of 0 passes, while channels and frequency must be at least 1.
  if (lengthSamples < 0 || channels < 1 || frequency < 1) {
    Log::Error("AudioClip '" + name + "': length, channels and frequency must be positive");
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->name = std::move(name);
  clip->samples_ = lengthSamples;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::CreateWithLength(std::string name, float seconds,
                                                       int channels, int frequency) {
  // Rounds to the nearest frame: 0.5 s at 44100 Hz gives 22050; zero or negative seconds give an
  // empty clip.
  int frames =
      seconds > 0 ? static_cast<int>(std::lround(static_cast<double>(seconds) * frequency)) : 0;
  return Create(std::move(name), frames, channels, frequency);
}

bool AudioClip::SetData(const std::vector<float>& interleaved, int offsetSamples) {
  const size_t total = static_cast<size_t>(samples_) * channels_;
  if (offsetSamples < 0) return false;
  const size_t start = static_cast<size_t>(offsetSamples) * channels_;
  // Offsets count frames, sizes count samples: with 100 stereo frames, offset 90 starts at sample
  // 180, so 20 samples fit and 21 are refused.
  if (start + interleaved.size() > total) return false;
  if (data_.empty()) data_.assign(total, 0.0f);
  std::copy(interleaved.begin(), interleaved.end(),
            data_.begin() + static_cast<std::ptrdiff_t>(start));
  ++dataVersion_;
  return true;
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
  if (offsetSamples < 0 || samples_ == 0) return false;
  if (data_.empty()) {
    std::fill(out.begin(), out.end(), 0.0f);
    return true;
  }
  const size_t total = data_.size();
  // An offset past the end wraps: in a 100-frame stereo clip, offset 110 gives 220 % 200, so
  // reading starts at sample 20.
  size_t at = (static_cast<size_t>(offsetSamples) * channels_) % total;
  for (float& sample : out) {
    sample = data_[at];
    at = (at + 1) % total;
  }
  return true;
}

}  // namespace engine
