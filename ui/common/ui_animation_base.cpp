/*
 * Holds what the animations share: stopping the stored tween, and giving a new one its curve and
 * delay.
 */
#include "ui/common/ui_animation_base.h"

namespace tervane {

void UIAnimationBase::StopTween() {
  if (tween.IsActive()) tween.Kill();
  tween = {};
}

engine::Tween UIAnimationBase::Shape(engine::Tween t) const {
  return t.SetEase(curve).SetDelay(delay);
}

void UIAnimationBase::Fields(engine::FieldVisitor& v) {
  v("curve", curve);
  v("duration", duration);
  v("delay", delay);
}

}  // namespace tervane
