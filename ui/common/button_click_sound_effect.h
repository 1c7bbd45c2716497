#pragma once
// Plays the interface click when its button is clicked.
#include "platform/ui/event_handlers.h"

namespace tervane {

class ButtonClickSoundEffect : public engine::Component, public engine::IPointerClickHandler {
  ENGINE_COMPONENT(ButtonClickSoundEffect)

 public:
  void OnPointerClick(engine::PointerEventData& e) override;
};

}  // namespace tervane
