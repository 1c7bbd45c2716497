/*
 * Keeps a volume and a switch for each audio group and turns them into decibel levels on one
 * mixer. GetInstance loads the asset and has Initialize build the table from kAudioGroupTable. The
 * per-group calls then go through Entry, which checks the group, to an AudioVolume that stores the
 * value and sends it on.
 */
#include "foundation/audio/audio_master.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/assets/resources.h"
#include "platform/audio/decibels.h"
#include "platform/core/log.h"

namespace tervane {
namespace {

constexpr const char* kMissingAssetError = "AudioMaster: no asset named ";
constexpr const char* kMissingMixerError = "AudioMaster: the asset has no mixer";
constexpr const char* kMissingGroupError = "AudioMaster: the mixer has no group at ";
constexpr const char* kMissingParameterError = "AudioMaster: the mixer exposes no parameter ";
constexpr const char* kBadGroupError = "AudioMaster: no such audio group ";

}  // namespace

// The negated test also catches NaN, which fails every comparison. Volumes above 1 count as 1:
// 0.25 gives 0.25 * 80 - 80 = -60 dB, and 1.5 gives 0 dB.
float AudioMaster::VolumeToDecibels(float volume) {
  // Straight onto dB, not onto gain: half way on a slider is -40 dB.
  if (!(volume >= 0)) return engine::kSilenceDecibels;
  return std::min(volume, 1.0f) * 80.0f - 80.0f;
}

// The value is stored as given; the cap applies only to the level sent, so 1.5 reads back as 1.5.
void AudioMaster::AudioVolume::Volume(float value) {
  volume = value;
  Apply();
}

void AudioMaster::AudioVolume::Enabled(bool value) {
  enabled = value;
  Apply();
}

void AudioMaster::AudioVolume::Apply() const {
  engine::AudioMixer* mixer = audioMixer.get();
  if (!mixer) {
    engine::Log::Error(kMissingMixerError);
    return;
  }
  // Switching a group off sends volume 0 but keeps the stored volume, so switching it on brings
  // the old level back.
  float value = enabled ? volume : 0.0f;
  if (!mixer->SetFloat(name, VolumeToDecibels(value)))
    engine::Log::Error(kMissingParameterError + name);
}

AudioMaster* AudioMaster::GetInstance() {
  // When the held instance is gone the flag is cleared too, so a newly loaded one is initialized
  // again.
  if (!instance) isInstanceReady = false;
  if (instance && isInstanceReady) return instance.get();
  auto* loaded = engine::Resources::Load<AudioMaster>(kInstanceName);
  if (!loaded) {
    engine::Log::Error(std::string(kMissingAssetError) + kInstanceName);
    return nullptr;
  }
  instance = loaded;
  loaded->Initialize();
  isInstanceReady = true;
  return loaded;
}

void AudioMaster::Initialize() {
  engine::AudioMixer* mixer = audioMixer.get();
  if (!mixer) engine::Log::Error(kMissingMixerError);
  for (const AudioGroupEntry& row : kAudioGroupTable) {
    AudioVolume& entry = audioGroupVolumes[static_cast<size_t>(row.group)];
    // Starts at volume 1 and enabled, and sends nothing to the mixer yet.
    entry = AudioVolume{};
    entry.name = row.parameter;
    entry.audioMixer = mixer;
    if (!mixer) continue;
    auto matches = mixer->FindMatchingGroups(row.path);
    if (matches.empty()) {
      // A missing group loses only its routing; its volume still goes out through the parameter
      // name.
      engine::Log::Error(std::string(kMissingGroupError) + row.path);
      continue;
    }
    entry.audioMixerGroup = matches.front();
  }
}

const AudioMaster::AudioVolume* AudioMaster::Entry(AudioGroup group) const {
  // A negative group value becomes a huge index here, so one comparison refuses both ends.
  auto index = static_cast<size_t>(group);
  if (index >= audioGroupVolumes.size()) {
    engine::Log::Error(kBadGroupError + std::to_string(static_cast<int>(group)));
    return nullptr;
  }
  return &audioGroupVolumes[index];
}

AudioMaster::AudioVolume* AudioMaster::Entry(AudioGroup group) {
  return const_cast<AudioVolume*>(std::as_const(*this).Entry(group));
}

engine::AudioMixerGroup* AudioMaster::GetAudioMixerGroup(AudioGroup group) const {
  const AudioVolume* entry = Entry(group);
  return entry ? entry->audioMixerGroup.get() : nullptr;
}

void AudioMaster::SetVolume(AudioGroup group, float volume) {
  if (AudioVolume* entry = Entry(group)) entry->Volume(volume);
}

float AudioMaster::GetVolume(AudioGroup group) const {
  const AudioVolume* entry = Entry(group);
  return entry ? entry->Volume() : 0.0f;
}

void AudioMaster::SetEnabled(AudioGroup group, bool enabled) {
  if (AudioVolume* entry = Entry(group)) entry->Enabled(enabled);
}

bool AudioMaster::IsEnabled(AudioGroup group) const {
  const AudioVolume* entry = Entry(group);
  return entry && entry->Enabled();
}

}  // namespace tervane
