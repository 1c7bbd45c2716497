/*
 * Keeps a bus level inside its range and works out gains by walking the parent_ chain on each
 * call, so a level changed on one group reaches the groups below it with nothing cached to
 * refresh.
 */
#include "platform/audio/audio_mixer_group.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/decibels.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, AudioMixer* mixer, AudioMixerGroup* parent,
                                 float dB)
    : name_(std::move(name)), mixer_(mixer), parent_(parent) {
  SetAttenuation(dB);
}

std::string AudioMixerGroup::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

void AudioMixerGroup::SetAttenuation(float dB) {
  // std::clamp would pass NaN through, because both of its comparisons are false.
  if (std::isnan(dB)) dB = kSilenceDecibels;
  attenuation_ = std::clamp(dB, kSilenceDecibels, kMaxDecibels);
}

float AudioMixerGroup::linearGain() const { return DecibelsToLinear(attenuation_); }

float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= g->linearGain();
  return gain;
}

}  // namespace engine
