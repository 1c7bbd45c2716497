/*
 * Keeps the pointer flags of a widget and turns them, with its interactable state, into one visual
 * state shown on the target graphic. The pointer handlers and Update all go through
 * EvaluateAndTransition, which calls Show only when the computed state differs from the one on
 * display. OnEnable clears shown_ to force a first display, and OnDisable resets the look
 * directly.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace engine {

void Selectable::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("transition", transition);
  v("targetGraphic", targetGraphic);
  v("highlightedSprite", spriteState.highlightedSprite);
  v("pressedSprite", spriteState.pressedSprite);
  v("disabledSprite", spriteState.disabledSprite);
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the widget's own object, so a group beside it counts too. Disabled groups
  // are passed over. A group that ignores its parents still has its own say; only objects further
  // up are left out.
  for (const Transform* t = transform(); t; t = t->parent()) {
    bool stop = false;
    for (auto& c : t->gameObject()->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (!group || !group->IsAlive() || !group->enabled()) continue;
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return true;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // state_ may already equal the computed state, so without this reset nothing would be shown on
  // enabling.
  shown_ = false;
  EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
  // A release or exit that happens while disabled may never reach this widget, so a kept flag
  // could leave it looking pressed later.
  inside_ = down_ = false;
  Show(SelectionState::Normal, true);
  shown_ = false;
}

// interactable and the groups above are plain fields that change without notice, so they are
// polled.
void Selectable::Update() { EvaluateAndTransition(false); }

Selectable::SelectionState Selectable::Compute() const {
  // Order matters: disabled outranks the pointer, and a press shows only while the pointer is
  // inside. Dragging out while held gives Highlighted, and returning gives Pressed again.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (down_ && inside_) return SelectionState::Pressed;
  if (down_) return SelectionState::Highlighted;
  if (inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
  SelectionState s = Compute();
  // Keeps Update from restarting the fade every frame. As a result, edited colours or sprites
  // appear only at the next state change.
  if (shown_ && s == state_) return;
  state_ = s;
  shown_ = true;
  Show(s, instant);
}

void Selectable::Show(SelectionState s, bool instant) {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (transition == Transition::ColorTint) {
    Color c = colors.normalColor;
    switch (s) {
      case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
      case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
      case SelectionState::Selected:
        c = colors.selectedColor;
        break;
      case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
      case SelectionState::Normal:
        break;
    }
    g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0 : colors.fadeDuration, true, true);
  } else if (transition == Transition::SpriteSwap) {
    Image* img = image();
    // A target graphic that is not an Image has no sprite to swap and is left alone.
    if (!img) return;
    switch (s) {
      case SelectionState::Highlighted:
        img->overrideSprite = spriteState.highlightedSprite;
        break;
      case SelectionState::Pressed:
        img->overrideSprite = spriteState.pressedSprite;
        break;
      case SelectionState::Selected:
        img->overrideSprite = spriteState.selectedSprite;
        break;
      case SelectionState::Disabled:
        img->overrideSprite = spriteState.disabledSprite;
        break;
      case SelectionState::Normal:
        img->overrideSprite = nullptr;
        break;
    }
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  // Recorded even while not interactable, so the right state appears as soon as the widget is
  // usable again.
  down_ = true;
  EvaluateAndTransition(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
  down_ = false;
  EvaluateAndTransition(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  EvaluateAndTransition(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
  inside_ = false;
  EvaluateAndTransition(false);
}

}  // namespace engine
