/*
 * Plays one camera move for the intro: both kinds of point share the Move template, which jumps
 * the camera to the point's pose and starts separate position and rotation tweens. The two differ
 * only in where the end pose comes from, a child or the caller, and report the end through
 * isCompleted.
 */
#include "vehicles/cameras/level_intro_camera_point.h"

#include "platform/tween/transform_tweens.h"

namespace tervane {
namespace {

// Jumps the camera to `from` and tweens it to (position, rotation); `completed` is set when the
// longer tween ends (the rotation's when both are as long).
template <class Point>
void Move(Point& point, engine::Transform* camera, const engine::Transform& from,
          const engine::Vector3& position, const engine::Quaternion& rotation) {
  // The tweens start from the camera's current pose, so the jump must come first.
  camera->SetPositionAndRotation(from.position(), from.rotation());
  engine::Tween move =
      engine::TweenMove(camera, position, point.translateDuration).SetEase(point.easePosition);
  engine::Tween turn = engine::TweenRotateQuaternion(camera, rotation, point.rotateDuration)
                           .SetEase(point.easeRotation);
  engine::Ref<Point> self(&point);
  (point.translateDuration > point.rotateDuration ? move : turn).OnComplete([self] {
    if (self) self->isCompleted = true;
  });
}

}  // namespace

void LevelIntroCameraPoint::PlayAnimation(engine::Transform* cameraTransform) {
  isCompleted = false;
  engine::Transform* end = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
  if (!end || !cameraTransform) {
    // Nothing can move, so the shot counts as finished; the intro waiting on this flag would
    // otherwise hang.
    isCompleted = true;
    return;
  }
  Move(*this, cameraTransform, *transform(), end->position(), end->rotation());
}

void LevelIntroCameraZoomPoint::PlayAnimation(engine::Transform* cameraTransform,
                                              const engine::Vector3& position,
                                              const engine::Quaternion& rotation) {
  isCompleted = false;
  if (!cameraTransform) {
    isCompleted = true;
    return;
  }
  Move(*this, cameraTransform, *transform(), position, rotation);
}

}  // namespace tervane
