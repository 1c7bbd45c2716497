/*
 * Turns one finger's drag into a pitch and yaw, puts the pivot on the target with that rotation,
 * and sets the camera's local pose below it. LateUpdate drives the pivot, while SetCameraPosition
 * and Blend place the camera through PutCamera. The two angles are shared: Blend overwrites them
 * and later drags add to them. Without a target LateUpdate returns before it reads the touches.
 */
#include "vehicles/cameras/tps_camera.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/tween/tweens.h"
#include "vehicles/cameras/touch_utility.h"

namespace tervane {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Degrees of view turn per pixel of finger travel per second of frame time.
constexpr float kLookRate = 20;
constexpr float kFullTurn = 360;

Quaternion LookBack(const Vector3& localPosition) {
  return engine::Quat::LookRotation(-localPosition, engine::Vec3::up);
}

Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

}  // namespace

void TPSCamera::Awake() {
  cachedTransform = transform();
  Collision();
}

engine::Transform* TPSCamera::Pivot() {
  if (!cachedTransform) cachedTransform = transform();
  return cachedTransform.get();
}

CameraCollision* TPSCamera::Collision() {
  // Found on creation; found again when the camera was set (or replaced) afterwards.
  engine::Transform* eye = cameraTransform.get();
  if (eye && (!cameraCollision || cameraCollision->transform() != eye))
    cameraCollision = eye->GetComponent<CameraCollision>();
  return eye ? cameraCollision.get() : nullptr;
}

void TPSCamera::SetCameraPosition(float sideValue, float heightValue, float distanceValue) {
  side = sideValue;
  height = heightValue;
  distance = distanceValue;
  const Vector3 p = EndLocalPosition();
  PutCamera(p, LookBack(p));
}

void TPSCamera::ResetState() {
  if (CameraCollision* collision = Collision()) collision->ResetState();
  isOnAir = true;
}

// The order here is distance, side, height, but SetCameraPosition takes side, height, distance;
// all are floats, so a swapped call still compiles.
void TPSCamera::ResetState(float distanceValue, float sideValue, float heightValue) {
  ResetState();
  SetCameraPosition(sideValue, heightValue, distanceValue);
}

// Removes at most one full turn before clamping. With limits -40 to 70, 370 becomes 10, but 350
// stays 350 and clamps to 70, so callers must pass signed angles.
float TPSCamera::ClampAngle(float angle, float min, float max) {
  if (angle < -kFullTurn) angle += kFullTurn;
  if (angle > kFullTurn) angle -= kFullTurn;
  return engine::Mathf::Clamp(angle, min, max);
}

Vector3 TPSCamera::EndLocalPosition() const { return {side, height, -distance}; }

void TPSCamera::PutCamera(const Vector3& localPosition, const Quaternion& localRotation) {
  if (CameraCollision* collision = Collision())
    collision->SetLocalPositionAndRotation(localPosition, localRotation);
  else if (engine::Transform* eye = cameraTransform.get())
    eye->SetLocalPositionAndRotation(localPosition, localRotation);
}

void TPSCamera::LateUpdate() {
  engine::Transform* followed = target.get();
  if (!followed) return;
  const float dt = engine::Time::deltaTime();

  const int touches = TouchUtility::TouchCount();
  if (touches == 0) lookFingerId = kNoLookFinger;
  for (int i = 0; i < touches; ++i) {
    const engine::Touch touch = TouchUtility::GetTouch(i);
    if (touch.phase == engine::TouchPhase::Began) {
      if (!TouchUtility::TouchedUI(touch.fingerId)) {
        // The newest finger to land off the UI takes over the look; storing its position as well
        // makes its first drag start from zero.
        lookFingerId = touch.fingerId;
        previousTouchPosition = touch.position;
      }
    } else if (touch.fingerId == lookFingerId) {
      const engine::Vector2 d = touch.position - previousTouchPosition;
      // At 0.02 s a frame a 10 pixel drag turns 20 * 0.02 * 10 = 4 degrees. A growing y lowers the
      // pitch, which tilts the view up.
      addedLookPitch -= kLookRate * dt * d.y;
      addedLookYaw += kLookRate * dt * d.x;
      previousTouchPosition = touch.position;
    }
  }

  const FloatRange& range = isOnAir ? clampPitchOnAir : clampPitchUnderWater;
  addedLookPitch = ClampAngle(addedLookPitch, range.min, range.max);

  Pivot()->SetPositionAndRotation(followed->position(),
                                  engine::Quat::Euler(addedLookPitch, addedLookYaw, 0));
  // Runs after the pivot has moved, because the camera below it moved along.
  CameraCollision* collision = Collision();
  if (collision && (collision->isOverlap > 0 || collision->triggerExit))
    collision->ExecuteOverlap(followed->position());
}

void TPSCamera::Blend(const Vector3& lookForward, float duration) {
  const Vector3 angles =
      engine::Quat::EulerAngles(engine::Quat::LookRotation(lookForward, engine::Vec3::up));
  // Read as a signed angle: an aim a little upwards is a small negative pitch, not one near 360
  // that the limits would turn into the steepest downward look.
  addedLookPitch = engine::Mathf::DeltaAngle(0, angles.x);
  addedLookYaw = angles.y;

  engine::Transform* eye = cameraTransform.get();
  const Quaternion look = engine::Quat::Euler(addedLookPitch, addedLookYaw, 0);
  // An earlier blend would keep writing its own pose over this one.
  blendTween.Kill();
  if (!eye) {
    Pivot()->SetRotation(look);
    return;
  }
  // Turning the pivot swings the camera with it, so the world pose is saved here and put back
  // afterwards; the blend then starts from the view already on screen.
  const Vector3 eyePosition = eye->position();
  const Quaternion eyeRotation = eye->rotation();
  if (engine::Transform* followed = target.get())
    Pivot()->SetPositionAndRotation(followed->position(), look);
  else
    Pivot()->SetRotation(look);
  eye->SetPositionAndRotation(eyePosition, eyeRotation);

  const Vector3 endPosition = EndLocalPosition();
  const Quaternion endRotation = LookBack(endPosition);
  if (duration <= 0) {
    PutCamera(endPosition, endRotation);
    return;
  }
  // Read after the world pose is restored, so these are local to the newly aimed pivot and the
  // blend holds while LateUpdate moves that pivot.
  const Vector3 startPosition = eye->localPosition();
  const Quaternion startRotation = eye->localRotation();
  engine::Ref<TPSCamera> self(this);
  blendTween = engine::Tweens::Virtual(0, 1, duration, [=](float t) {
    TPSCamera* camera = self.get();
    if (!camera) return;
    // Swings the camera round the pivot instead of cutting past it: from x 4, z 0 to x 0, z -4 the
    // halfway point stays 4 away, where a straight line would come within 2.8.
    Vector3 p = engine::Vec3::Slerp(Horizontal(startPosition), Horizontal(endPosition), t);
    p.y = engine::Mathf::Lerp(startPosition.y, endPosition.y, engine::Mathf::Clamp01(t));
    camera->PutCamera(p, engine::Quat::Slerp(startRotation, endRotation, t));
  });
}

void TPSCamera::Fields(engine::FieldVisitor& v) {
  v("cameraTransform", cameraTransform);
  v("distance", distance);
  v("side", side);
  v("height", height);
  v("clampPitchOnAir", clampPitchOnAir);
  v("clampPitchUnderWater", clampPitchUnderWater);
}

}  // namespace tervane
