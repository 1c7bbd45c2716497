/*
 * Forwards each pointer click to the current interface audio handler, and stays silent when there
 * is none.
 */
#include "ui/common/button_click_sound_effect.h"

#include "foundation/audio/one_shot_ui_audio_handler.h"

namespace tervane {

void ButtonClickSoundEffect::OnPointerClick(engine::PointerEventData&) {
  if (OneShotUIAudioHandler::current) OneShotUIAudioHandler::current->PlayButtonClick();
}

}  // namespace tervane
