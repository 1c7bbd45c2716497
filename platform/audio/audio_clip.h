#pragma once
// Sound data: a length in sample frames at a frequency, with or without the samples themselves
// (headless runs only need the length; the output backend reads the samples when present).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/scriptable_object.h"

namespace engine {

class AudioClip : public ScriptableObject {
  ENGINE_ASSET(AudioClip)
 public:
  // A clip of lengthSamples frames; no sample data until SetData.
  static std::unique_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                           int frequency);
  // A clip lasting about this many seconds.
  static std::unique_ptr<AudioClip> CreateWithLength(std::string name, float seconds,
                                                     int channels = 1, int frequency = 44100);

  AudioClip() = default;

  // Seconds.
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0; }
  // Sample frames (per channel).
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }

  bool hasData() const { return !data_.empty(); }
  // Interleaved samples, channels() per frame; empty until SetData.
  const std::vector<float>& data() const { return data_; }
  // Writes interleaved samples from frame offsetSamples on; false when they do not fit.
  bool SetData(const std::vector<float>& interleaved, int offsetSamples = 0);
  // Fills out (its size decides how many) from frame offsetSamples on, wrapping at the end as a
  // looping read does; zeros when the clip holds no data.
  bool GetData(std::vector<float>& out, int offsetSamples = 0) const;
  // Counts SetData calls, so an output backend knows when its copy of the samples is stale.
  uint32_t dataVersion() const { return dataVersion_; }

 private:
  int samples_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> data_;
  uint32_t dataVersion_ = 0;
};

}  // namespace engine
