/*
 * Press and release each start a scale tween through ScaleTowards, which first kills the running
 * one so that two tweens never compete for the same transform.
 */
#include "ui/common/button_scale_animation.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/tween/transform_tweens.h"

namespace tervane {

void ButtonScaleAnimation::OnPointerDown(engine::PointerEventData&) {
  ScaleTowards(targetScale, normalScale);
}

void ButtonScaleAnimation::OnPointerUp(engine::PointerEventData&) {
  ScaleTowards(normalScale, targetScale);
}

// The share of the way still to go, measured on x from the opposite end.
void ButtonScaleAnimation::ScaleTowards(const engine::Vector2& to, const engine::Vector2& from) {
  if (tween_.IsActive()) tween_.Kill();
  const float span = from.x - to.x;
  float f = 0;
  // Released at 0.95 with the defaults, f is (0.95 - 1) / (0.9 - 1) = 0.5, so the return takes 0.1
  // s. Equal end scales leave f at 0.
  if (span != 0) f = std::clamp((transform()->localScale().x - to.x) / span, 0.0f, 1.0f);
  tween_ = engine::TweenScale(transform(), engine::Vector3(to.x, to.y, 1), f * scaleDuration);
}

void ButtonScaleAnimation::Fields(engine::FieldVisitor& v) {
  v("scaleDuration", scaleDuration);
  v("targetScale", targetScale);
  v("normalScale", normalScale);
}

}  // namespace tervane
