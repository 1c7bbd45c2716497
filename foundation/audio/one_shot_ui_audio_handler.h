#pragma once
// Interface sounds (button click, pop-up) played over each other on one source. The last one
// created is reachable as current; a destroyed handler reads as none.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace tervane {

class OneShotUIAudioHandler : public engine::Component {
  ENGINE_COMPONENT(OneShotUIAudioHandler)
 public:
  static inline engine::Ref<OneShotUIAudioHandler> current;

  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioClip> audioClipButtonClick;
  engine::Ref<engine::AudioClip> audioClipPopupShop;

  void Fields(engine::FieldVisitor& v) override {
    v("audioSource", audioSource);
    v("audioClipButtonClick", audioClipButtonClick);
    v("audioClipPopupShop", audioClipPopupShop);
  }

  void Awake() override;
  void OnDestroy() override;

  void PlayButtonClick();
  void PlayPopupShow();

 private:
  void PlayOnce(engine::AudioClip* clip);
};

}  // namespace tervane
