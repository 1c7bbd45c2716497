#pragma once
// The base of the touchable widgets: an interactable flag (also switched off by a canvas group
// above whose interactable is off) and a visual state (normal, highlighted while the pointer is
// over it, pressed, disabled) shown on a target graphic by a colour tint or a sprite swap.
#include "platform/core/component.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace engine {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

struct SpriteState {
  Ref<Sprite> highlightedSprite;
  Ref<Sprite> pressedSprite;
  Ref<Sprite> selectedSprite;
  Ref<Sprite> disabledSprite;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition : int { None, ColorTint, SpriteSwap };
  enum class SelectionState : int { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  Ref<Graphic> targetGraphic;

  // Interactable here and in every canvas group above.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const { return state_; }
  Image* image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 protected:
  bool isPointerInside() const { return inside_; }
  bool isPointerDown() const { return down_; }
  // Re-evaluates the state and shows it (instant skips the fade).
  void EvaluateAndTransition(bool instant);

 private:
  SelectionState Compute() const;
  void Show(SelectionState state, bool instant);

  bool inside_ = false;
  bool down_ = false;
  SelectionState state_ = SelectionState::Normal;
  bool shown_ = false;
};

}  // namespace engine
