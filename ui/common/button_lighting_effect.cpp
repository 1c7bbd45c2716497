/*
 * Drives the sweep with one endless linear tween from 0 to 1, started on enable and killed on
 * disable. Each update passes its progress to Apply, which turns it into a light offset and a
 * brightness through the two curves and writes them, with the angle's sine and cosine, into the
 * material.
 */
#include "ui/common/button_lighting_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/tween/tweens.h"

namespace tervane {

// tween_ is left out, so a copy holds no handle to the original's sweep and cannot kill it.
ButtonLightingEffect::ButtonLightingEffect(const ButtonLightingEffect& o)
    : engine::Component(o),
      material(o.material),
      angle(o.angle),
      brightness(o.brightness),
      scaleX(o.scaleX),
      scaleY(o.scaleY),
      startOffset(o.startOffset),
      endOffset(o.endOffset),
      duration(o.duration),
      delay(o.delay),
      offsetCurve(o.offsetCurve),
      brightCurve(o.brightCurve) {}

void ButtonLightingEffect::OnEnable() { StartTween(); }

void ButtonLightingEffect::OnDisable() {
  if (tween_.IsActive()) tween_.Kill();
}

void ButtonLightingEffect::StartTween() {
  // Without this, a second call would leave two endless loops writing to the same material.
  if (tween_.IsActive()) tween_.Kill();
  engine::Ref<ButtonLightingEffect> self(this);
  tween_ = engine::Tweens::Virtual(0, 1, duration,
                                   [self](float t) {
                                     if (self) self->Apply(t);
                                   })
               .SetEase(engine::Ease::Linear)
               .SetDelay(delay)
               .SetLoops(-1)
               .SetTarget(this);
}

void ButtonLightingEffect::Apply(float t) {
  if (!material) return;
  const float radians = static_cast<float>(angle) * engine::Mathf::Deg2Rad;
  // A curve may overshoot, so the clamp keeps the band between its two offsets; brightness is not
  // clamped. With offsets of -1 and 1 on x, c = 0.25 gives -0.5.
  const float c = std::clamp(offsetCurve.Evaluate(t), 0.0f, 1.0f);
  material->SetFloat(kBrightnessProperty, brightness * brightCurve.Evaluate(t));
  material->SetFloat(kCosAngleProperty, std::cos(radians));
  material->SetFloat(kSinAngleProperty, std::sin(radians));
  material->SetVector(kLightTilingOffsetProperty,
                      engine::Vector4(scaleX, scaleY, std::lerp(startOffset.x, endOffset.x, c),
                                      std::lerp(startOffset.y, endOffset.y, c)));
}

void ButtonLightingEffect::Fields(engine::FieldVisitor& v) {
  v("angle", angle);
  v("brightness", brightness);
  v("scaleX", scaleX);
  v("scaleY", scaleY);
  v("startOffset", startOffset);
  v("endOffset", endOffset);
  v("duration", duration);
  v("delay", delay);
  v("offsetCurve", offsetCurve);
  v("brightCurve", brightCurve);
}

}  // namespace tervane
