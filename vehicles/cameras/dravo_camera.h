#pragma once
// The chase camera of the track, ramp and fly scenes. Its own object is the rig: each frame,
// after every update, it stands on the followed car and looks along the chase direction, which
// trails the car's direction of travel with a speed-dependent damping. The rig's child, the
// pivot, sits behind and above it looking back at it and carries the obstacle pull-in; the
// pivot's child 0 is the camera itself, moved only by the landing spring.
//
// On top of the chase direction: an automatic pitch that grows with speed and with the car's
// climb or fall, a finger look that springs back once every finger has lifted, a grounded-normal
// mode for marked stretches, an under-water view that watches the car from its side, and wind
// streaks in front of the camera above 12 m/s.
#include <map>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/animation_curve.h"
#include "platform/math/types.h"
#include "platform/tween/tween.h"
#include "vehicles/cameras/float_range.h"

namespace engine {
class ParticleSystem;
}

namespace tervane {

class CameraCollision;
class Dravo_CarController;

class DravoCamera : public engine::Component {
  ENGINE_COMPONENT(DravoCamera)
 public:
  // Chase speeds (m/s): above water the direction follows the car above kChaseSpeed, under water
  // above kUnderWaterChaseSpeed; wind streaks show above kWindSpeed.
  static constexpr float kChaseSpeed = 2;
  static constexpr float kUnderWaterChaseSpeed = 0.1f;
  static constexpr float kWindSpeed = 12;
  // The damping rate rises from 1x at kDampingLowSpeed to 3x kDampingSpeedSpan m/s later.
  static constexpr float kDampingLowSpeed = 3;
  static constexpr float kDampingSpeedSpan = 92;
  static constexpr float kDampingExtra = 2;
  // Degrees of look per pixel per second of finger motion.
  static constexpr float kFingerLookRate = 10;
  // The automatic pitch: half its scale from speed (kSpeedPitchLowSpeed up over the span), and
  // the climb (counted kClimbWeight times) or fall of the direction; reached at kSpeedPitchRate/s.
  static constexpr float kSpeedPitchLowSpeed = 5;
  static constexpr float kSpeedPitchSpeedSpan = 35;
  static constexpr float kSpeedPitchSpeedShare = 0.5f;
  static constexpr float kClimbWeight = 3;
  static constexpr float kSpeedPitchRate = 5;
  // Outside grounded-normal mode the chase direction stays between these heights.
  static constexpr float kMinForwardY = -0.75f;
  static constexpr float kMaxForwardY = -0.0001f;
  static constexpr float kGroundedNormalDamping = 2;
  // The wind system stands this far ahead of the car and streaks once the camera moved this far.
  static constexpr float kWindAhead = 15;
  static constexpr float kWindEmitDistance = 0.5f;
  static constexpr float kPitchTweenSeconds = 2;
  static constexpr float kShakeSeconds = 1.5f;
  static constexpr float kShakeScale = 0.6f;

  engine::Ref<engine::Transform> cameraPivotTransform;
  engine::Ref<engine::ParticleSystem> windParticleSystem;
  bool collisionEnabled = true;
  float rotationDamping = 3;
  float distance = 6.25f;
  float side = 0;
  float height = 3.25f;
  FloatRange onAirClampPitch{-20, 30};
  FloatRange underWaterClampPitch{-45, 45};
  // The rig's chase direction.
  engine::Vector3 currentForward{0, 0, 1};
  engine::Tween tweenMaxLookPitch;
  float maxTargetSpeedLookPitch = 15;
  engine::AnimationCurve shakeSpringCurve;

  void SetTarget(Dravo_CarController* car);
  Dravo_CarController* GetTarget() const;
  void SetCameraPosition(float side, float height, float distance);
  void SetDistance(float d);
  void SetSide(float s);
  void SetHeight(float h);
  void ResetState();
  void ResetState(float distance, float side, float height);
  void ResetRotation();
  // Follows the car's water contact every physics step.
  void TriggerUnderWater(bool flag);
  void TweenPitch(float value);
  void SetMaxTargetLookPitch(float value);
  void ApplyGroundedNormal(bool flag);
  bool IsGroundedNormalApplied() const { return applyGroundedNormal; }
  // Snaps the rig onto the car looking along `forward`, the pivot at its chase pose.
  void Blend(const engine::Vector3& forward);
  // Hands over smoothly from wherever the pivot is now to its chase pose.
  void Blend(float duration);
  // The landing spring: the camera dips by the car's vertical motion and springs back.
  void PlayShakeSpring();

  engine::Transform* GetCameraTransform() const { return cameraTransform.get(); }
  float GetAddedLookPitch() const { return addedLookPitch; }
  float GetAddedLookYaw() const { return addedLookYaw; }
  float GetSpeedLookPitch() const { return speedLookPitch; }
  bool IsOnAir() const { return isOnAir; }
  bool IsWindPlaying() const { return isWindAvailable; }
  const engine::Vector3& GetTargetForward() const { return targetForward; }

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void FingerLook(float dt);
  // Sets targetForward and returns true when the car gives a new chase direction.
  bool ChaseDirection(const Dravo_CarController& car, float s);
  void Wind(const Dravo_CarController& car, float s);
  void StopWind();
  void Follow(const Dravo_CarController& car, float s, float dt);
  void PlaceRig(const Dravo_CarController& car);
  // The pivot's chase pose: (side, height, -distance) looking back at the rig.
  engine::Vector3 PivotLocalPosition() const;
  static engine::Quaternion LookBack(const engine::Vector3& localPosition);
  void PutPivot(const engine::Vector3& p, const engine::Quaternion& r);

  engine::Ref<engine::Transform> cameraTransform;
  engine::Ref<CameraCollision> cameraCollision;
  engine::Ref<Dravo_CarController> target;
  bool applyGroundedNormal = false;
  engine::Vector3 targetForward{0, 0, 1};
  float addedLookPitch = 0;
  float addedLookYaw = 0;
  float speedLookPitch = 0;
  float targetSpeedLookPitch = 0;
  bool isOnAir = true;
  engine::Ref<engine::Transform> cachedTransform;
  engine::Tween blendTween;
  engine::Vector3 groundedNormal{0, 1, 0};
  std::map<int, engine::Vector2> previousTouchPoints;
  bool isWindAvailable = false;
  engine::Vector3 cameraPreviousPosition{0, 0, 0};
  engine::Tween shakeTween;
};

}  // namespace tervane
