/*
 * Switches a screen's object on and off and tells its owner through OnShow and OnHide. Show and
 * Hide act immediately, while ShowPopUp and HidePopUp surround the switch with animations and a
 * timed blocker. With a fade-out group, a pop-up's object stays active until the fade's completion
 * step turns it off.
 */
#include "ui/common/base_ui_controller.h"

#include "foundation/audio/one_shot_ui_audio_handler.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "ui/common/ui_animation_base.h"
#include "ui/common/ui_animation_canvas_group.h"

namespace tervane {

bool BaseUIController::IsActive() const { return gameObject()->activeSelf(); }

void BaseUIController::Show() {
  gameObject()->SetActive(true);
  // Run from a copy, so a callback that assigns the field again does not free itself; the field is
  // cleared after it, so that assignment is lost.
  if (OnShow) Action{OnShow}();
  OnShow = nullptr;
}

void BaseUIController::Hide() {
  gameObject()->SetActive(false);
  if (OnHide) Action{OnHide}();
  OnHide = nullptr;
}

void BaseUIController::SetActive(bool flag) { gameObject()->SetActive(flag); }

void BaseUIController::Block(float duration) {
  if (duration <= 0 || !blocker) return;
  blocker->SetActive(true);
  engine::Ref<engine::GameObject> held = blocker;
  // The tween serves purely as a timer, so its value is ignored. Take blocks of 1 s started at 0 s
  // and 0.5 s: the first lifts the blocker at 1 s, though the second runs until 1.5 s.
  engine::Tweens::Virtual(duration, 0, duration, [](float) {})
      .SetEase(engine::Ease::Linear)
      .SetTarget(this)
      .OnComplete([held] {
        if (held) held->SetActive(false);
      });
}

void BaseUIController::ShowPopUp(const std::vector<engine::Ref<UIAnimationBase>>& showAnimations,
                                 UIAnimationCanvasGroup* fadeOutAnimation, const Action& ownSteps) {
  gameObject()->SetActive(true);
  // An earlier HidePopUp may have left the group faded, which would keep the reopened pop-up
  // invisible.
  if (fadeOutAnimation && fadeOutAnimation->canvasGroup) fadeOutAnimation->canvasGroup->alpha = 1;
  if (OnShow) OnShow();
  Block(showBlockDuration);
  for (const auto& animation : showAnimations)
    if (animation) animation->PlayTween();
  if (ownSteps) ownSteps();
  if (OneShotUIAudioHandler::current) OneShotUIAudioHandler::current->PlayPopupShow();
}

void BaseUIController::HidePopUp(UIAnimationCanvasGroup* fadeOutAnimation) {
  if (OnHide) OnHide();
  Block(hideBlockDuration);
  engine::CanvasGroup* group = fadeOutAnimation ? fadeOutAnimation->canvasGroup.get() : nullptr;
  if (!group) {
    gameObject()->SetActive(false);
    return;
  }
  // With disableTouch, PlayTween remembers this flag before clearing it, so setting it first makes
  // true the value it restores.
  group->interactable = true;
  engine::Ref<BaseUIController> self(this);
  engine::Ref<engine::CanvasGroup> held(group);
  fadeOutAnimation->PlayTween().OnComplete([self, held] {
    if (self) self->gameObject()->SetActive(false);
    if (held) held->interactable = true;
  });
}

void BaseUIController::Fields(engine::FieldVisitor& v) {
  v("blocker", blocker);
  v("showBlockDuration", showBlockDuration);
  v("hideBlockDuration", hideBlockDuration);
}

}  // namespace tervane
