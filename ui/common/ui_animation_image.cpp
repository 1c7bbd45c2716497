/*
 * Sets the image to startValue at once, even when a delay follows, then tweens it to endValue;
 * without an image it returns an empty tween.
 */
#include "ui/common/ui_animation_image.h"

#include "platform/ui/ui_tweens.h"

namespace tervane {

engine::Tween UIAnimationImage::PlayTween() {
  if (!image) return tween = {};
  image->color = startValue;
  tween = Shape(engine::TweenColor(image.get(), endValue, duration));
  return tween;
}

void UIAnimationImage::Fields(engine::FieldVisitor& v) {
  UIAnimationBase::Fields(v);
  v("image", image);
  v("startValue", startValue);
  v("endValue", endValue);
  v("disableTouch", disableTouch);
}

}  // namespace tervane
