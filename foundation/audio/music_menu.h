#pragma once
// Background music of a menu: one of its clips, chosen at random, from its first frame on.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace tervane {

class MusicMenu : public engine::Component {
  ENGINE_COMPONENT(MusicMenu)
 public:
  std::vector<engine::Ref<engine::AudioClip>> audioClips;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioClip> currentClip;  // not stored

  void Fields(engine::FieldVisitor& v) override {
    v("audioClips", audioClips);
    v("audioSource", audioSource);
  }
  void Start() override;
};

}  // namespace tervane
