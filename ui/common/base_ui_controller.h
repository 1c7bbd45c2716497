#pragma once
// Base of every screen and pop-up: one show and hide contract, callbacks that let an owner chain
// screens, and a full-screen blocker that swallows touches while a screen animates.
//
// The base Show and Hide raise OnShow or OnHide once and clear it, so an owner assigns the
// callback right before each show or hide. The pop-up pattern (ShowPopUp, HidePopUp) raises them
// and keeps them. A screen is shown while its own object is active.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace tervane {

class UIAnimationBase;
class UIAnimationCanvasGroup;

class BaseUIController : public engine::Component {
  ENGINE_COMPONENT(BaseUIController)

 public:
  using Action = std::function<void()>;

  // Full-screen object that takes every touch while a block runs.
  engine::Ref<engine::GameObject> blocker;
  float showBlockDuration = 1;
  float hideBlockDuration = 1;
  Action OnShow;
  Action OnHide;

  bool IsActive() const;
  virtual void Show();
  virtual void Hide();
  // The object only: no callback, no animation.
  virtual void SetActive(bool flag);
  // Holds the blocker for this many seconds of scaled game time; 0 or less does nothing. Blocks
  // are not counted: each lifts the blocker at its own end.
  void Block(float duration);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  // Activate, make the fade-out group opaque, raise OnShow (kept), block for showBlockDuration,
  // play the show animations in order, run the screen's own steps, play the pop-up sound.
  void ShowPopUp(const std::vector<engine::Ref<UIAnimationBase>>& showAnimations,
                 UIAnimationCanvasGroup* fadeOutAnimation, const Action& ownSteps = {});
  // Raise OnHide (kept), block for hideBlockDuration, fade out, deactivate at the fade's end.
  void HidePopUp(UIAnimationCanvasGroup* fadeOutAnimation);
};

}  // namespace tervane
