#pragma once
// Tints an image from startValue to endValue.
#include "platform/ui/image.h"
#include "ui/common/ui_animation_base.h"

namespace tervane {

class UIAnimationImage : public UIAnimationBase {
  ENGINE_COMPONENT(UIAnimationImage)

 public:
  engine::Ref<engine::Image> image;
  engine::Color startValue = engine::Color::white();
  engine::Color endValue = engine::Color::white();
  bool disableTouch = true;  // kept for the scenes that set it; a tint leaves touches alone

  engine::Tween PlayTween() override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
