/*
 * Initialize works out both ends from the element's current position, and PlayTween moves between
 * them in the direction that inverse selects.
 */
#include "ui/common/ui_animation_anchored_pos.h"

#include "platform/ui/ui_tweens.h"

namespace tervane {

void UIAnimationAnchoredPos::Initialize() {
  if (!rectTransform) return;
  // At (0, 100) with offset (0, -300) the ends are (0, 100) and (0, -200). Calling this while the
  // element is displaced would take that place as the designed one.
  startPosition_ = rectTransform->anchoredPosition();
  endPosition_ = startPosition_ + offset;
}

engine::Tween UIAnimationAnchoredPos::PlayTween() {
  if (!rectTransform) return tween = {};
  if (resetOnStart) rectTransform->SetAnchoredPosition(inverse ? endPosition_ : startPosition_);
  tween = Shape(engine::TweenAnchorPos(rectTransform.get(), inverse ? startPosition_ : endPosition_,
                                       duration));
  return tween;
}

void UIAnimationAnchoredPos::Fields(engine::FieldVisitor& v) {
  UIAnimationBase::Fields(v);
  v("rectTransform", rectTransform);
  v("offset", offset);
  v("resetOnStart", resetOnStart);
  v("inverse", inverse);
  v("startPosition", startPosition_);
  v("endPosition", endPosition_);
}

}  // namespace tervane
