#pragma once
// The volume table over the game's mixer: a volume and an on/off switch per AudioGroup, applied
// to the group's exposed level. Loaded once by name and kept for the process.
#include <array>
#include <string>

#include "foundation/audio/audio_group.h"
#include "platform/assets/scriptable_object.h"
#include "platform/audio/audio_mixer.h"

namespace tervane {

class AudioMaster : public engine::ScriptableObject {
  ENGINE_ASSET(AudioMaster)
 public:
  static constexpr const char* kInstanceName = "AudioMasterInstance";

  class AudioVolume {
   public:
    std::string name;  // the exposed mixer parameter
    float volume = 1;
    bool enabled = true;
    engine::Ref<engine::AudioMixerGroup> audioMixerGroup;
    engine::Ref<engine::AudioMixer> audioMixer;

    float Volume() const { return volume; }
    void Volume(float value);
    bool Enabled() const { return enabled; }
    void Enabled(bool value);

   private:
    void Apply() const;
  };

  engine::Ref<engine::AudioMixer> audioMixer;
  static inline engine::Ref<AudioMaster> instance;
  static inline bool isInstanceReady = false;
  std::array<AudioVolume, kAudioGroupCount> audioGroupVolumes;

  void Fields(engine::FieldVisitor& v) override { v("audioMixer", audioMixer); }

  static AudioMaster* GetInstance();

  engine::AudioMixerGroup* GetAudioMixerGroup(AudioGroup group) const;
  void SetVolume(AudioGroup group, float volume);
  float GetVolume(AudioGroup group) const;
  void SetEnabled(AudioGroup group, bool enabled);
  bool IsEnabled(AudioGroup group) const;

  // The mixer level in dB for a volume: 1 is 0 dB, 0.5 is -40 dB, 0 and below is silence.
  static float VolumeToDecibels(float volume);

 private:
  void Initialize();
  const AudioVolume* Entry(AudioGroup group) const;
  AudioVolume* Entry(AudioGroup group);
};

}  // namespace tervane
