#pragma once
// The on-foot camera: orbits a look target on the character while it walks, walks to a car or
// tumbles as a ragdoll. One finger drags the view around, the pitch keeps to one range above
// water and another under it, and obstacles pull the camera in. It never follows the
// character's heading by itself: the modes and the car exit aim it with Blend.
//
// The component's object is the pivot that sits on the target and carries the look rotation;
// cameraTransform is the camera below it, carrying a CameraCollision, kept at local
// (side, height, -distance) looking back at the pivot.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/types.h"
#include "platform/tween/tween.h"
#include "vehicles/cameras/camera_collision.h"
#include "vehicles/cameras/float_range.h"

namespace tervane {

class TPSCamera : public engine::Component {
  ENGINE_COMPONENT(TPSCamera)
 public:
  // The look finger's value while no finger looks.
  static constexpr int kNoLookFinger = 8943257;

  engine::Ref<engine::Transform> cameraTransform;
  float distance = 0;
  float side = 0;
  float height = 0;
  FloatRange clampPitchOnAir;
  FloatRange clampPitchUnderWater;

  void SetTarget(engine::Transform* t) { target = t; }
  engine::Transform* GetTarget() const { return target.get(); }
  void SetCameraPosition(float sideValue, float heightValue, float distanceValue);
  void ResetState();
  void ResetState(float distanceValue, float sideValue, float heightValue);
  // True while the character's body is under water.
  void TriggerUnderWater(bool flag) { isOnAir = !flag; }
  // Aims the view along lookForward and brings the camera to its place over duration seconds
  // (at once for 0 or less).
  void Blend(const engine::Vector3& lookForward, float duration);
  static float ClampAngle(float angle, float min, float max);

  // The view's pitch and yaw in world degrees.
  float lookPitch() const { return addedLookPitch; }
  float lookYaw() const { return addedLookYaw; }
  int lookFinger() const { return lookFingerId; }
  bool onAir() const { return isOnAir; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override { blendTween.Kill(); }
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Vector3 EndLocalPosition() const;
  engine::Transform* Pivot();
  CameraCollision* Collision();
  // Through the collision component, which keeps the pose it pulls the camera in from.
  void PutCamera(const engine::Vector3& localPosition, const engine::Quaternion& localRotation);

  engine::Ref<CameraCollision> cameraCollision;
  float addedLookPitch = 0;
  float addedLookYaw = 0;
  int lookFingerId = kNoLookFinger;
  engine::Vector2 previousTouchPosition{0, 0};
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> cachedTransform;
  bool isOnAir = true;
  engine::Tween blendTween;
};

}  // namespace tervane
