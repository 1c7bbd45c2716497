#pragma once
// A level's opening fly-through. When the level has loaded, its mode gives the intro the main
// camera, places the zoom point over the start (FixZoomPosition) and calls Play with the camera
// pose at which play begins. The intro flies the camera through its authored shots, fades
// through black, zooms from above the start to that pose and calls back; the overlay's skip
// button jumps straight to the fade and zoom.
//
// Children, in order: child 0 is not a shot (the scenes keep their preview there), children 1
// to count - 2 are shots (LevelIntroCameraPoint), the last child is the zoom point
// (LevelIntroCameraZoomPoint).
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/math/types.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace tervane {

class LevelIntroCameraPoint;
class LevelIntroCameraZoomPoint;
class TrackIntroUIController;
class TrackTransitionUIController;

class LevelIntro : public engine::Component {
  ENGINE_COMPONENT(LevelIntro)
 public:
  // The fade around the zoom (s).
  static constexpr float kFadeIn = 0.3f;
  static constexpr float kFadeOut = 0.3f;
  static constexpr float kFullDark = 0.1f;
  // The zoom point stands this high over the start anchor, turned round to face back over it.
  static constexpr float kZoomHeight = 5;

  engine::Ref<engine::Camera> target;
  engine::Ref<TrackIntroUIController> introUI;
  engine::Ref<TrackTransitionUIController> transitionUI;

  void Play(const engine::Vector3& finalPosition, const engine::Quaternion& finalRotation,
            engine::Callback<void()> OnComplete);
  // Stops the shots where the camera is and goes on with the fade and zoom (once).
  void Skip();
  void Zoom();
  void FixZoomPosition(const engine::Transform* anchor);

  // True from Play until the callback has run.
  bool IsPlaying() const { return playing_; }

  void Fields(engine::FieldVisitor& v) override {
    v("introUI", introUI);
    v("transitionUI", transitionUI);
  }

 private:
  engine::Routine ShotRoutine();
  engine::Routine ZoomRoutine();
  engine::Transform* CameraTransform() const;
  void StartZoom();
  bool ShotDone() const;
  bool FadeInDone() const;
  bool FadeOutDone() const;
  bool ZoomDone() const;

  engine::RoutineHandle routine;
  engine::RoutineHandle zoomRoutine_;
  engine::Vector3 finalPosition{0, 0, 0};
  engine::Quaternion finalRotation{1, 0, 0, 0};
  engine::Callback<void()> OnComplete;
  bool playing_ = false;
  // What the routines wait on.
  engine::Ref<LevelIntroCameraPoint> shot_;
  engine::Ref<TrackTransitionUIController> fade_;
  engine::Ref<LevelIntroCameraZoomPoint> zoom_;
};

}  // namespace tervane
