#include "ui/common/ui_animation_canvas_group.h"

#include "platform/tween/tweens.h"
#include "platform/ui/ui_tweens.h"

namespace tervane {

engine::Tween UIAnimationCanvasGroup::PlayTween() {
  engine::CanvasGroup* group = canvasGroup.get();
  if (!group) return tween = {};
  group->alpha = startValue;
  engine::Tween fade = Shape(engine::TweenFade(group, endValue, duration));
  if (!disableTouch) return tween = fade;
  // The restore rides on a sequence of its own, so the caller's completion step does not
  // replace it.
  const bool wasInteractable = group->interactable;
  group->interactable = false;
  engine::Ref<engine::CanvasGroup> held(group);
  tween = engine::Tweens::Sequence().Append(fade).AppendCallback([held, wasInteractable] {
    if (held) held->interactable = wasInteractable;
  });
  tween.SetTarget(this);
  return tween;
}

void UIAnimationCanvasGroup::Fields(engine::FieldVisitor& v) {
  UIAnimationBase::Fields(v);
  v("canvasGroup", canvasGroup);
  v("startValue", startValue);
  v("endValue", endValue);
  v("disableTouch", disableTouch);
}

}  // namespace tervane
