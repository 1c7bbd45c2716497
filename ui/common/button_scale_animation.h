#pragma once
// Shrinks a button while it is held and lets it spring back when released. Each move takes the
// share of scaleDuration that is still left to go, so a press released half-way returns in half
// the time.
#include "platform/math/types.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_handlers.h"

namespace tervane {

class ButtonScaleAnimation : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
  ENGINE_COMPONENT(ButtonScaleAnimation)

 public:
  float scaleDuration = 0.2f;
  engine::Vector2 targetScale{0.9f, 0.9f};  // pressed
  engine::Vector2 normalScale{1, 1};        // at rest

  ButtonScaleAnimation() = default;
  ButtonScaleAnimation(const ButtonScaleAnimation& o)
      : engine::Component(o),
        scaleDuration(o.scaleDuration),
        targetScale(o.targetScale),
        normalScale(o.normalScale) {}

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void Fields(engine::FieldVisitor& v) override;

  // The move under way (inactive when none).
  engine::Tween runningTween() const { return tween_; }

 private:
  void ScaleTowards(const engine::Vector2& to, const engine::Vector2& from);

  engine::Tween tween_;
};

}  // namespace tervane
