#pragma once
// The in-level fade: a full-screen black image that fades in, holds and fades out, as one tween
// sequence on game time. The modes' and the intro's routines poll the two completion flags.
#include "platform/core/component.h"
#include "platform/tween/tween.h"

namespace engine {
class Image;
}

namespace tervane {

class TrackTransitionUIController : public engine::Component {
  ENGINE_COMPONENT(TrackTransitionUIController)
 public:
  engine::Ref<engine::Image> imageFade;
  bool fadeInCompleted = false;
  bool fadeOutCompleted = false;
  float fadeInDuration = 0.2f;
  float fadeOutDuration = 0.2f;
  float fullDarkDuration = 0.1f;

  void SetDurations(float fadeIn, float fadeOut, float dark);
  // Dark, hold, clear; a fade already running is replaced.
  void PlayFade();

  void OnDestroy() override { fade_.Kill(); }
  void Fields(engine::FieldVisitor& v) override {
    v("imageFade", imageFade);
    v("fadeInCompleted", fadeInCompleted);
    v("fadeOutCompleted", fadeOutCompleted);
    v("fadeInDuration", fadeInDuration);
    v("fadeOutDuration", fadeOutDuration);
    v("fullDarkDuration", fullDarkDuration);
  }

 private:
  void SetAlpha(float alpha);
  engine::Tween fade_;
};

}  // namespace tervane
