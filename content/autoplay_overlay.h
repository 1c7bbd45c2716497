#pragma once
// The overlay of the autoplay view: the followed car's speed and gear on a dark panel, a pause
// button that stops and restarts the run, and the arrow or WASD keys driving the car in place of
// the autoplay while any of them is held (up/W gas, down/S brake, left/right or A/D steer; on a
// path the side keys move the car across the road, as the touch controls do). While paused the
// pause screen (widget_showcase.h) is up, and its Resume continues the run.
#include "content/widget_showcase.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace tervane {
class Dravo_CarController;
}

namespace tervane::content {

class AutoplayOverlay : public engine::Component {
  ENGINE_COMPONENT(AutoplayOverlay)

 public:
  static constexpr const char* kPauseLabel = "Pause";
  static constexpr const char* kResumeLabel = "Resume";

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  bool paused() const { return paused_; }
  // True in the frames the keys drive the car.
  bool driving() const { return driving_; }
  void TogglePause();
  // Hidden (while a level's intro plays), the overlay neither shows nor drives from the keys.
  void SetShown(bool shown);

  engine::Text* speedText() const { return speedText_.get(); }
  engine::Text* gearText() const { return gearText_.get(); }
  engine::Button* pauseButton() const { return pauseButton_.get(); }
  WidgetShowcaseUIController* pauseScreen() const { return pauseScreen_.get(); }

 private:
  void Build();
  Dravo_CarController* FindCar();
  void DriveFromKeys(Dravo_CarController& car);

  engine::Ref<engine::Text> speedText_;
  engine::Ref<engine::Text> gearText_;
  engine::Ref<engine::Text> pauseLabel_;
  engine::Ref<engine::Button> pauseButton_;
  engine::Ref<engine::GameObject> canvas_;
  engine::Ref<Dravo_CarController> car_;
  engine::Ref<WidgetShowcaseUIController> pauseScreen_;
  int shownSpeed_ = -1;
  int shownGear_ = -1;
  bool paused_ = false;
  bool driving_ = false;
  bool shown_ = true;
  float timeScaleBeforePause_ = 1;
};

}  // namespace tervane::content
