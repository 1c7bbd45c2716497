#pragma once
// Button: raises onClick when a press is released over it while it is interactable; code can
// raise it too (onClick.Invoke()).
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Button)

 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
