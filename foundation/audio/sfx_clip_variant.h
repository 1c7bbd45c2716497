#pragma once
// A sound with variants: each play takes one of the clips.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace tervane {

class SFXClipVariant : public engine::Component {
  ENGINE_COMPONENT(SFXClipVariant)
 public:
  std::vector<engine::Ref<engine::AudioClip>> audioClips;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioClip> currentClip;  // not stored

  void Fields(engine::FieldVisitor& v) override {
    v("audioClips", audioClips);
    v("audioSource", audioSource);
  }

  // A random clip.
  void Play();
  // A random clip, started after delaySeconds.
  void PlayDelayed(float delaySeconds);
  // The clip at index modulo the clip count, so callers may count up forever.
  void Play(int index);

 private:
  bool Choose(int index);
  int RandomIndex() const;
};

}  // namespace tervane
