#pragma once
// One bus of a mixer. Its attenuation applies to everything routed into it and into the groups
// below it, so a source is as loud as its own volume times the gains of its group chain.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Object {
 public:
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  std::string GetName() const override { return name_; }
  const std::string& name() const { return name_; }
  AudioMixer* audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  const std::vector<AudioMixerGroup*>& children() const { return children_; }
  // The names from the master down, joined by '/': "Master/Effect/Car".
  std::string path() const;

  // The group's own level in dB, clamped to [kSilenceDecibels, kMaxDecibels].
  float attenuation() const { return attenuation_; }
  void SetAttenuation(float dB);
  // The group's own level as a gain.
  float linearGain() const;
  // This group's gain times every parent's, up to the master.
  float EffectiveGain() const;

 private:
  friend class AudioMixer;
  AudioMixerGroup(std::string name, AudioMixer* mixer, AudioMixerGroup* parent, float dB);

  std::string name_;
  AudioMixer* mixer_ = nullptr;
  AudioMixerGroup* parent_ = nullptr;
  std::vector<AudioMixerGroup*> children_;
  float attenuation_ = 0;
};

// The gain a group chain gives what is routed into it; 1 for no group (straight to the listener).
inline float MixerGain(const AudioMixerGroup* group) {
  return group ? group->EffectiveGain() : 1.0f;
}

}  // namespace engine
