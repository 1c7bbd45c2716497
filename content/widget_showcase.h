#pragma once
// The pause screen of the autoplay view, which also shows off the screen widgets: it slides,
// fades and tints in, and the Slide, Fade and Tint buttons hide it and show it again with that
// one animation. Its buttons shrink when pressed and click; Resume carries a sweeping light; the
// vibration switch stores the haptics setting; the round badge is a livery texture cut to a disc.
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "ui/common/base_ui_controller.h"
#include "ui/common/simple_switch.h"
#include "ui/common/ui_animation_anchored_pos.h"
#include "ui/common/ui_animation_canvas_group.h"
#include "ui/common/ui_animation_image.h"

namespace tervane::content {

class WidgetShowcaseUIController : public BaseUIController {
  ENGINE_COMPONENT(WidgetShowcaseUIController)

 public:
  enum class ShowKind { All, Slide, Fade, Tint };

  static constexpr const char* kTitle = "Paused";
  static constexpr const char* kResumeLabel = "Resume";

  std::vector<engine::Ref<UIAnimationBase>> showAnimations;
  engine::Ref<UIAnimationCanvasGroup> fadeOutAnimation;
  // Resume pressed: the owner continues play.
  Action onResume;

  // Builds the screen, hidden, on a canvas of its own drawn at this sorting order.
  static WidgetShowcaseUIController* Create(int sortingOrder);

  void Show() override;
  void Hide() override;
  // Hides, then shows again with only that kind of animation once the fade-out has ended.
  void ReplayWith(ShowKind kind);

  ShowKind showKind() const { return showKind_; }
  engine::Button* kindButton(ShowKind kind) const;
  engine::Button* resumeButton() const { return resume_.get(); }
  SimpleSwitch* vibrationSwitch() const { return switch_.get(); }
  UIAnimationAnchoredPos* slide() const { return slide_.get(); }
  UIAnimationCanvasGroup* fade() const { return fade_.get(); }
  UIAnimationImage* tint() const { return tint_.get(); }

  void OnDestroy() override;

 private:
  void Build(engine::Canvas* canvas);
  void BuildWidgets(engine::Transform* panel);

  ShowKind showKind_ = ShowKind::All;
  engine::Ref<engine::GameObject> canvas_;
  engine::Ref<UIAnimationAnchoredPos> slide_;
  engine::Ref<UIAnimationCanvasGroup> fade_;
  engine::Ref<UIAnimationCanvasGroup> backdropFade_;
  engine::Ref<UIAnimationImage> tint_;
  engine::Ref<engine::Button> kindButtons_[3];
  engine::Ref<engine::Button> resume_;
  engine::Ref<SimpleSwitch> switch_;
};

}  // namespace tervane::content
