/*
 * Raises onClick for a left click, provided the button is enabled, active and interactable.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
