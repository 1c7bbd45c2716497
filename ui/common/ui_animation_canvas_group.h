#pragma once
// Fades a canvas group from startValue to endValue. With disableTouch the group takes no touches
// while it fades and gets back the interactable flag it had, not simply true.
#include "platform/ui/canvas.h"
#include "ui/common/ui_animation_base.h"

namespace tervane {

class UIAnimationCanvasGroup : public UIAnimationBase {
  ENGINE_COMPONENT(UIAnimationCanvasGroup)

 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;
  float startValue = 0;
  float endValue = 1;
  bool disableTouch = true;

  engine::Tween PlayTween() override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
