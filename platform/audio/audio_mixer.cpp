#include "platform/audio/audio_mixer.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine {

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent,
                                      float attenuationDb) {
  if (parent && !Owns(parent)) {
    Log::Error("AudioMixer '" + this->name + "': group '" + name +
               "' has a parent of another mixer");
    return nullptr;
  }
  if (!parent) parent = masterGroup();
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(
      new AudioMixerGroup(std::move(name), this, parent, attenuationDb)));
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
  for (AudioMixerGroup* group : groups())
    if (group->path().find(subPath) != std::string::npos) out.push_back(group);
  return out;
}

bool AudioMixer::Owns(const AudioMixerGroup* group) const {
  return group && group->audioMixer() == this;
}

bool AudioMixer::ExposeParameter(std::string name, AudioMixerGroup* group) {
  if (name.empty() || !Owns(group) || parameters_.count(name)) return false;
  parameters_.emplace(std::move(name), Parameter{group, group->attenuation()});
  return true;
}

bool AudioMixer::HasParameter(std::string_view name) const { return parameters_.count(name) > 0; }

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> out;
  for (const auto& [name, p] : parameters_) out.push_back(name);
  return out;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  it->second.group->SetAttenuation(dB);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  dB = it->second.group->attenuation();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  it->second.group->SetAttenuation(it->second.authored);
  return true;
}

}  // namespace engine
