#pragma once
// Slides an element by offset: with the defaults it starts displaced by offset and slides back to
// its designed place. Initialize takes the designed place; before it both ends are zero.
#include "platform/ui/rect_transform.h"
#include "ui/common/ui_animation_base.h"

namespace tervane {

class UIAnimationAnchoredPos : public UIAnimationBase {
  ENGINE_COMPONENT(UIAnimationAnchoredPos)

 public:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector2 offset{0, 0};
  bool resetOnStart = true;
  bool inverse = true;

  void Initialize() override;
  engine::Tween PlayTween() override;
  void Fields(engine::FieldVisitor& v) override;

  engine::Vector2 startPosition() const { return startPosition_; }
  engine::Vector2 endPosition() const { return endPosition_; }

 private:
  engine::Vector2 startPosition_{0, 0};
  engine::Vector2 endPosition_{0, 0};
};

}  // namespace tervane
