/*
 * Builds the group tree and maps exposed parameter names onto group levels. groups_ owns the
 * groups in the order they were added, while the parent and child pointers form the tree that
 * groups() and FindMatchingGroups walk. A parameter stores no current level of its own: SetFloat,
 * GetFloat and ClearFloat act on the bound group directly.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine {

AudioMixerGroup* AudioMixer::AddGroup(std::string groupName, AudioMixerGroup* parent,
                                      float attenuationDb) {
  if (parent && !Owns(parent)) {
    Log::Error("AudioMixer '" + this->name + "': group '" + groupName +
               "' has a parent of another mixer");
    return nullptr;
  }
  // For the first group masterGroup() is still null, so it stays without a parent and becomes the
  // root.
  if (!parent) parent = masterGroup();
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(
      new AudioMixerGroup(std::move(groupName), this, parent, attenuationDb)));
  AudioMixerGroup* group = groups_.back().get();
  if (parent) parent->children_.push_back(group);
  return group;
}

void AudioMixer::CollectTree(AudioMixerGroup* group, std::vector<AudioMixerGroup*>& out) {
  out.push_back(group);
  for (AudioMixerGroup* child : group->children()) CollectTree(child, out);
}

std::vector<AudioMixerGroup*> AudioMixer::groups() const {
  std::vector<AudioMixerGroup*> out;
  if (AudioMixerGroup* master = masterGroup()) CollectTree(master, out);
  return out;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<AudioMixerGroup*> out;
  // A plain substring test, so "Master/Eff" also finds "Master/Effect", and an empty subPath
  // matches every group.
  for (AudioMixerGroup* group : groups())
    if (group->path().find(subPath) != std::string::npos) out.push_back(group);
  return out;
}

bool AudioMixer::Owns(const AudioMixerGroup* group) const {
  return group && group->audioMixer() == this;
}

bool AudioMixer::ExposeParameter(std::string parameter, AudioMixerGroup* group) {
  // Only the parameter name must be unique; two names may share a group, and each then sees the
  // level the other sets.
  if (parameter.empty() || !Owns(group) || parameters_.count(parameter)) return false;
  parameters_.emplace(std::move(parameter), Parameter{group, group->attenuation()});
  return true;
}

bool AudioMixer::HasParameter(std::string_view parameter) const {
  return parameters_.count(parameter) > 0;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> out;
  for (const auto& [parameter, p] : parameters_) out.push_back(parameter);
  return out;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  it->second.group->SetAttenuation(dB);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  dB = it->second.group->attenuation();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  // The binding stays: exposed at -6 dB and then set to -20, the parameter returns to -6 and can
  // be set again.
  it->second.group->SetAttenuation(it->second.authored);
  return true;
}

}  // namespace engine
