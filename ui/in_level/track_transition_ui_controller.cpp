/*
 * Builds the whole fade as one sequence that drives the image's alpha, with callbacks that raise
 * the completion flags as each part ends. PlayFade lowers both flags first, so a routine polling
 * them does not mistake the previous fade's result for this one's.
 */
#include "ui/in_level/track_transition_ui_controller.h"

#include "platform/core/game_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"

namespace tervane {

void TrackTransitionUIController::SetDurations(float fadeIn, float fadeOut, float dark) {
  fadeInDuration = fadeIn;
  fadeOutDuration = fadeOut;
  fullDarkDuration = dark;
}

void TrackTransitionUIController::SetAlpha(float alpha) {
  if (engine::Image* image = imageFade.get()) {
    engine::Color c = image->color;
    image->color = engine::Color(c.r, c.g, c.b, alpha);
  }
}

void TrackTransitionUIController::PlayFade() {
  // Killing comes first, or the old sequence could still raise the flags lowered below and switch
  // the image off.
  fade_.Kill();
  fadeInCompleted = false;
  fadeOutCompleted = false;
  engine::Image* image = imageFade.get();
  if (image) {
    image->color = engine::Color(0, 0, 0, 0);
    image->gameObject()->SetActive(true);
  }
  engine::Ref<TrackTransitionUIController> self(this);
  auto alpha = [self](float a) {
    if (self) self->SetAlpha(a);
  };
  engine::Sequence fade = engine::Tweens::Sequence();
  if (fadeInDuration > 0) {
    fade.Append(engine::Tweens::Virtual(0, 1, fadeInDuration, alpha));
    fade.AppendCallback([self] {
      if (self) self->fadeInCompleted = true;
    });
  } else {
    // A fade-in of 0 or less is black, with its flag raised, before PlayFade returns.
    SetAlpha(1);
    fadeInCompleted = true;
  }
  fade.AppendInterval(fullDarkDuration);
  fade.Append(engine::Tweens::Virtual(1, 0, fadeOutDuration, alpha));
  fade.AppendCallback([self] {
    if (!self) return;
    self->fadeOutCompleted = true;
    if (engine::Image* shown = self->imageFade.get()) shown->gameObject()->SetActive(false);
  });
  fade_ = fade.SetTarget(this);
}

}  // namespace tervane
