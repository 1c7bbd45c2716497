#include "foundation/audio/one_shot_ui_audio_handler.h"

namespace tervane {

void OneShotUIAudioHandler::Awake() { current = this; }

void OneShotUIAudioHandler::OnDestroy() {
  // Callers reach the handler through current during other objects' teardown too.
  if (current.get() == this) current = nullptr;
}

void OneShotUIAudioHandler::PlayButtonClick() { PlayOnce(audioClipButtonClick.get()); }

void OneShotUIAudioHandler::PlayPopupShow() { PlayOnce(audioClipPopupShop.get()); }

void OneShotUIAudioHandler::PlayOnce(engine::AudioClip* clip) {
  engine::AudioSource* source = audioSource.get();
  if (!source || !clip) return;
  source->PlayOneShot(clip);
}

}  // namespace tervane
