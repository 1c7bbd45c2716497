#pragma once
// A mixer asset: a tree of groups under one master, and float parameters exposed by name, each
// bound to one group's attenuation in dB. Content builds it in code as an editor would author it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/scriptable_object.h"
#include "platform/audio/audio_mixer_group.h"

namespace engine {

class AudioMixer : public ScriptableObject {
  ENGINE_ASSET(AudioMixer)
 public:
  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The first group added is the master; a later group without a parent goes under the master.
  // None when the parent belongs to another mixer.
  AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr,
                            float attenuationDb = 0);
  AudioMixerGroup* masterGroup() const { return groups_.empty() ? nullptr : groups_.front().get(); }
  // Every group, master first, parents before their children.
  std::vector<AudioMixerGroup*> groups() const;

  // Groups whose path contains subPath, in tree order, so a group comes before the groups below
  // it: "Master/Effect" gives Effect first, then its children. Empty when none matches.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

  // Binds name to group's attenuation; the group's level now is the parameter's authored value.
  // False when the name is taken or empty, or the group is not one of this mixer's.
  bool ExposeParameter(std::string name, AudioMixerGroup* group);
  bool HasParameter(std::string_view name) const;
  std::vector<std::string> exposedParameters() const;

  // False for a name that is not exposed. The level is clamped as the group clamps it.
  bool SetFloat(std::string_view name, float dB);
  bool GetFloat(std::string_view name, float& dB) const;
  // Back to the authored value.
  bool ClearFloat(std::string_view name);

 private:
  struct Parameter {
    AudioMixerGroup* group = nullptr;
    float authored = 0;
  };
  bool Owns(const AudioMixerGroup* group) const;
  static void CollectTree(AudioMixerGroup* group, std::vector<AudioMixerGroup*>& out);

  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, Parameter, std::less<>> parameters_;
};

}  // namespace engine
