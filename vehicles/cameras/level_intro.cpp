/*
 * Runs the intro as two routines: one plays the shots in turn, the other fades, zooms and reports
 * the end. The first starts the second when its shots are done, and Skip stops the first to start
 * the second early. Both wait on completion flags that the camera points and the transition
 * overlay set.
 */
#include "vehicles/cameras/level_intro.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"
#include "platform/render/camera.h"
#include "platform/tween/transform_tweens.h"
#include "ui/in_level/track_intro_ui_controller.h"
#include "ui/in_level/track_transition_ui_controller.h"
#include "vehicles/cameras/level_intro_camera_point.h"

namespace tervane {

engine::Transform* LevelIntro::CameraTransform() const {
  engine::Camera* camera = target.get();
  return camera ? camera->transform() : nullptr;
}

void LevelIntro::Play(const engine::Vector3& position, const engine::Quaternion& rotation,
                      engine::Callback<void()> onComplete) {
  // A second Play replaces an intro under way; the earlier callback is overwritten and does not
  // run.
  StopRoutine(routine);
  StopRoutine(zoomRoutine_);
  finalPosition = position;
  finalRotation = rotation;
  OnComplete = onComplete;
  playing_ = true;
  routine = StartRoutine(ShotRoutine());
}

void LevelIntro::Skip() {
  // Once the zoom has begun (or the intro is over) there is nothing left to skip.
  if (!playing_ || zoomRoutine_.IsRunning()) return;
  StopRoutine(routine);
  // The shot's tweens would otherwise go on pulling the camera against the zoom.
  if (engine::Transform* camera = CameraTransform()) engine::TweenKill(camera);
  StartZoom();
}

// Uses the pose and callback left by the last Play.
void LevelIntro::Zoom() { StartZoom(); }

void LevelIntro::StartZoom() {
  StopRoutine(zoomRoutine_);
  zoomRoutine_ = StartRoutine(ZoomRoutine());
}

void LevelIntro::FixZoomPosition(const engine::Transform* anchor) {
  engine::Transform* self = transform();
  if (!anchor || self->childCount() == 0) return;
  // The last child is the zoom point, so the order of the children matters.
  engine::Transform* zoom = self->GetChild(self->childCount() - 1);
  zoom->SetPositionAndRotation(
      anchor->position() + engine::Vector3(0, kZoomHeight, 0),
      engine::Quat::AngleAxis(-180, engine::Vector3(0, 1, 0)) * anchor->rotation());
}

// An unset reference counts as done in these four tests, so a missing part cannot stall the intro.
bool LevelIntro::ShotDone() const { return !shot_ || shot_->isCompleted; }
bool LevelIntro::FadeInDone() const { return !fade_ || fade_->fadeInCompleted; }
bool LevelIntro::FadeOutDone() const { return !fade_ || fade_->fadeOutCompleted; }
bool LevelIntro::ZoomDone() const { return !zoom_ || zoom_->isCompleted; }

// The waits read members through `this` only: the routine stops with its component, and g++ 12
// mishandles lambdas with non-trivial captures inside a co_await.
engine::Routine LevelIntro::ShotRoutine() {
  if (TrackIntroUIController* ui = introUI.get()) {
    ui->gameObject()->SetActive(true);
    // The overlay keeps this callback, so it holds a reference that can be tested once the intro
    // is gone.
    engine::Ref<LevelIntro> self(this);
    ui->OnSkip = [self] {
      if (self) self->Skip();
    };
  }
  // With four children, 1 and 2 are shots; with two or fewer the loop is passed over and the zoom
  // follows at once.
  for (int i = 1; i < transform()->childCount() - 1; ++i) {
    shot_ = transform()->GetChild(i)->gameObject()->GetComponent<LevelIntroCameraPoint>();
    if (shot_) shot_->PlayAnimation(CameraTransform());
    co_await engine::WaitUntil([this] { return ShotDone(); });
    const float delay = shot_ ? shot_->endDelayTime : 0;
    co_await engine::WaitForSeconds(delay);
  }
  shot_ = nullptr;
  StartZoom();
}

// A missing fade or zoom point reads as done.
engine::Routine LevelIntro::ZoomRoutine() {
  if (TrackIntroUIController* ui = introUI.get()) ui->gameObject()->SetActive(false);
  fade_ = transitionUI;
  if (fade_) {
    fade_->SetDurations(kFadeIn, kFadeOut, kFullDark);
    fade_->PlayFade();
  }
  // The zoom starts by jumping the camera, which the finished fade to black hides.
  co_await engine::WaitUntil([this] { return FadeInDone(); });
  zoom_ = nullptr;
  if (transform()->childCount() > 0)
    zoom_ = transform()
                ->GetChild(transform()->childCount() - 1)
                ->gameObject()
                ->GetComponent<LevelIntroCameraZoomPoint>();
  if (zoom_) zoom_->PlayAnimation(CameraTransform(), finalPosition, finalRotation);
  co_await engine::WaitUntil([this] { return FadeOutDone(); });
  co_await engine::WaitUntil([this] { return ZoomDone(); });
  if (engine::Transform* camera = CameraTransform()) {
    // The zoom's end pose is not kept: the camera finishes at its parent's origin with no world
    // rotation, before the callback runs.
    camera->SetPositionAndRotation(engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
    camera->SetLocalPosition(engine::Vector3(0));
  }
  // Cleared before the callback, so a Play called from inside it keeps its own true.
  playing_ = false;
  OnComplete.Invoke();
}

}  // namespace tervane
