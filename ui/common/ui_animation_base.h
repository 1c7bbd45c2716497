#pragma once
// A show or hide animation of one UI element, played by its screen. PlayTween stores the new
// tween and returns it, so the caller can attach a completion step of its own.
#include "platform/core/component.h"
#include "platform/math/animation_curve.h"
#include "platform/tween/tween.h"

namespace tervane {

class UIAnimationBase : public engine::Component {
 public:
  engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float duration = 1;
  float delay = 0;
  // The running tween (not saved with the scene).
  engine::Tween tween;

  UIAnimationBase() = default;
  // A copy is a fresh component: it does not own the original's running tween.
  UIAnimationBase(const UIAnimationBase& other)
      : engine::Component(other),
        curve(other.curve),
        duration(other.duration),
        delay(other.delay) {}

  virtual void Initialize() {}
  virtual engine::Tween PlayTween() = 0;
  // Kills the tween if it is still active, then forgets it.
  virtual void StopTween();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  // Eased by curve, after delay.
  engine::Tween Shape(engine::Tween t) const;
};

}  // namespace tervane
