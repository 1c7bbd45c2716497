/*
 * Steers the chase rig once per frame: finger motion is turned into added yaw and pitch, the car's
 * motion into a wanted direction, the current direction is eased towards it, and the rig is then
 * placed on the car. The steps hand their results on through members, mainly targetForward,
 * currentForward and the look angles, so their order in LateUpdate matters. The setters and both
 * Blend calls change the pivot's chase pose between frames. Most pivot writes go through PutPivot,
 * while grounded-normal mode writes the pivot directly and last.
 */
#include "vehicles/cameras/dravo_camera.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/input/touch.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"
#include "vehicles/cameras/camera_collision.h"
#include "vehicles/cameras/touch_utility.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane {
namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp01;

// The car's speed is divided by this before it meets the m/s thresholds: 43.2 becomes 12, the wind
// limit.
constexpr float kKmhPerMs = 3.6f;
const Vector3 kUp{0, 1, 0};

Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

}  // namespace

// Without a pivot both the collision and the camera reference stay unset, so the code that uses
// them tests them first.
void DravoCamera::Awake() {
  cachedTransform = transform();
  if (cameraPivotTransform) {
    cameraCollision = cameraPivotTransform->gameObject()->GetComponent<CameraCollision>();
    if (cameraPivotTransform->childCount() > 0) cameraTransform = cameraPivotTransform->GetChild(0);
  }
  const Vector3 forward = Horizontal(transform()->forward());
  // A rig that looks straight up or down has no horizontal part; currentForward then keeps its
  // present value.
  if (engine::Vec3::SqrMagnitude(forward) > 0) currentForward = engine::Vec3::Normalize(forward);
}

// A running handover would go on moving the pivot while the component is disabled.
void DravoCamera::OnDisable() { blendTween.Kill(); }

void DravoCamera::SetTarget(Dravo_CarController* car) { target = car; }
Dravo_CarController* DravoCamera::GetTarget() const { return target.get(); }

Vector3 DravoCamera::PivotLocalPosition() const { return {side, height, -distance}; }

// The rig is the pivot's origin, so the way back to it is the negated position. With the defaults
// (0, 3.25, -6.25) the view runs along (0, -3.25, 6.25), about 27 degrees downwards.
Quaternion DravoCamera::LookBack(const Vector3& localPosition) {
  return engine::Quat::LookRotation(-localPosition, kUp);
}

// Through the collision component, so the pull-in returns to the new pose, not an old one.
void DravoCamera::PutPivot(const Vector3& p, const Quaternion& r) {
  if (CameraCollision* collision = cameraCollision.get())
    collision->SetLocalPositionAndRotation(p, r);
  else if (engine::Transform* pivot = cameraPivotTransform.get())
    pivot->SetLocalPositionAndRotation(p, r);
}

void DravoCamera::SetCameraPosition(float s, float h, float d) {
  side = s;
  height = h;
  distance = d;
  PutPivot(PivotLocalPosition(), LookBack(PivotLocalPosition()));
}

// Keeps the pivot's present rotation, as SetSide and SetHeight do: the view shifts without being
// aimed at the rig again. SetCameraPosition is the call that also re-aims.
void DravoCamera::SetDistance(float d) {
  distance = d;
  if (cameraPivotTransform) PutPivot(PivotLocalPosition(), cameraPivotTransform->localRotation());
}

void DravoCamera::SetSide(float s) {
  side = s;
  if (cameraPivotTransform) PutPivot(PivotLocalPosition(), cameraPivotTransform->localRotation());
}

void DravoCamera::SetHeight(float h) {
  height = h;
  if (cameraPivotTransform) PutPivot(PivotLocalPosition(), cameraPivotTransform->localRotation());
}

void DravoCamera::ResetRotation() {
  addedLookPitch = 0;
  addedLookYaw = 0;
  speedLookPitch = 0;
}

void DravoCamera::ResetState() {
  ResetRotation();
  if (cameraCollision) cameraCollision->ResetState();
  isOnAir = true;
}

// Distance comes first here but last in SetCameraPosition. All are floats, so the compiler does
// not notice a swapped order.
void DravoCamera::ResetState(float d, float s, float h) {
  ResetState();
  SetCameraPosition(s, h, d);
}

// The flag selects the finger pitch limits, the speed at which the chase starts and whether wind
// may show.
void DravoCamera::TriggerUnderWater(bool flag) { isOnAir = !flag; }

void DravoCamera::TweenPitch(float value) {
  // Two tweens must not write the same field, so a running one ends before the new one starts from
  // the value reached.
  tweenMaxLookPitch.Kill();
  tweenMaxLookPitch = engine::Tweens::To(&maxTargetSpeedLookPitch, value, kPitchTweenSeconds);
}

void DravoCamera::SetMaxTargetLookPitch(float value) {
  // A tween still running would overwrite the value set here on its next step.
  tweenMaxLookPitch.Kill();
  maxTargetSpeedLookPitch = value;
}

void DravoCamera::ApplyGroundedNormal(bool flag) {
  applyGroundedNormal = flag;
  // PlaceRig writes the pivot each frame only while the mode is on, so leaving it has to restore
  // the full-height chase pose here.
  if (!flag && cameraPivotTransform)
    cameraPivotTransform->SetLocalPositionAndRotation(PivotLocalPosition(),
                                                      LookBack(PivotLocalPosition()));
}

void DravoCamera::Blend(const Vector3& forward) {
  currentForward = forward;
  if (Dravo_CarController* car = target.get())
    cachedTransform->SetLocalPositionAndRotation(car->transform()->localPosition(),
                                                 engine::Quat::LookRotation(forward, kUp));
  PutPivot(PivotLocalPosition(), LookBack(PivotLocalPosition()));
}

// Moves the rig to its chase place at once but holds the pivot where it was in the world, then
// eases only the pivot's local pose. The picture therefore does not jump, and the handover travels
// along with the car.
void DravoCamera::Blend(float duration) {
  engine::Transform* pivot = cameraPivotTransform.get();
  if (!pivot) return;
  // Read before the rig moves, because the pivot is its child and would be carried away with it.
  const Vector3 startWorldPosition = pivot->position();
  const Quaternion startWorldRotation = pivot->rotation();
  const Vector3 flat = engine::Vec3::Normalize(Horizontal(pivot->forward()));
  if (engine::Vec3::SqrMagnitude(flat) > 0) currentForward = flat;
  // The new direction comes from the pivot's own view, which already contains the finger look;
  // keeping the angles would apply them twice.
  addedLookPitch = 0;
  addedLookYaw = 0;
  if (Dravo_CarController* car = target.get())
    cachedTransform->SetLocalPositionAndRotation(car->transform()->localPosition(),
                                                 engine::Quat::LookRotation(currentForward, kUp));
  // Undoes the shift that the rig's move gave the pivot; the local start pose read below depends
  // on it.
  pivot->SetPositionAndRotation(startWorldPosition, startWorldRotation);

  const Vector3 endPosition = PivotLocalPosition();
  const Quaternion endRotation = LookBack(endPosition);
  blendTween.Kill();
  // With no time to blend over, the pivot goes straight to its end pose.
  if (duration <= 0) {
    PutPivot(endPosition, endRotation);
    return;
  }
  const Vector3 startPosition = pivot->localPosition();
  const Quaternion startRotation = pivot->localRotation();
  // The tween may outlive the component, so each step reaches it through a reference that is
  // tested first.
  engine::Ref<DravoCamera> self(this);
  blendTween = engine::Tweens::Virtual(0, 1, duration, [=](float t) {
    DravoCamera* camera = self.get();
    if (!camera) return;
    // Interpolating the position spherically swings the pivot round the rig; a straight line could
    // pass close to the car.
    camera->PutPivot(engine::Vec3::Slerp(startPosition, endPosition, t),
                     engine::Quat::Slerp(startRotation, endRotation, t));
  });
}

void DravoCamera::PlayShakeSpring() {
  engine::Transform* camera = cameraTransform.get();
  Dravo_CarController* car = target.get();
  if (!enabled() || !camera || !car || !car->rigid) return;
  const float dt = engine::Time::fixedDeltaTime();
  // Metres the car moves in one physics step, measured along the camera's own up axis.
  float a = camera->InverseTransformDirection(car->rigid->velocity() * dt).y;
  // The easing scales the tween's target by the curve, so dividing by the curve's value after one
  // step makes that step match the car's motion. With 0.2 m of motion and a curve value of 0.5, a
  // is 0.2 / 0.5 * 0.6 = 0.24; from height 0 the first step then gives 0.5 * -0.24 = -0.12, which
  // is 0.6 times the motion with the sign turned.
  a = a / shakeSpringCurve.Evaluate(dt / kShakeSeconds) * kShakeScale;
  // A curve that starts at 0 divides by zero: that step is skipped and the camera keeps its
  // last finite height rather than taking an infinite or undefined one.
  if (!std::isfinite(a)) return;
  shakeTween.Kill();
  shakeTween = engine::TweenLocalMoveY(camera, -engine::Mathf::Clamp(a, -1.0f, 1.0f), kShakeSeconds)
                   .SetEase(shakeSpringCurve);
}

// ---- every frame, after all updates ---------------------------------------------------------

void DravoCamera::LateUpdate() {
  Dravo_CarController* car = target.get();
  if (!car) return;
  const float dt = engine::Time::deltaTime();
  const float s = car->speed / kKmhPerMs;
  FingerLook(dt);
  // Follow needs this frame's targetForward and touch state. PlaceRig runs even without a new
  // direction, so the rig stays on a slow car and still shows the finger look.
  if (ChaseDirection(*car, s)) Follow(*car, s, dt);
  PlaceRig(*car);
}

void DravoCamera::FingerLook(float dt) {
  const int count = TouchUtility::TouchCount();
  for (int i = 0; i < count; ++i) {
    const engine::Touch touch = TouchUtility::GetTouch(i);
    auto remembered = previousTouchPoints.find(touch.fingerId);
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        // A finger that lands on the UI is not remembered, so its later moves are ignored and it
        // does not hold up the recentring.
        if (!TouchUtility::TouchedUI(touch.fingerId))
          previousTouchPoints[touch.fingerId] = touch.position;
        break;
      case engine::TouchPhase::Moved:
        if (remembered != previousTouchPoints.end()) {
          const engine::Vector2 delta = touch.position - remembered->second;
          // A move of 20 pixels at dt 0.02 turns the view by 0.02 * 20 * 10 = 4 degrees. Yaw has
          // no limit; pitch is clamped to the range for air or water.
          addedLookYaw += dt * delta.x * kFingerLookRate;
          const FloatRange& range = isOnAir ? onAirClampPitch : underWaterClampPitch;
          addedLookPitch = range.Clamp(addedLookPitch - dt * delta.y * kFingerLookRate);
          // The next move is measured from here; otherwise the same distance would count again.
          remembered->second = touch.position;
        }
        break;
      // A cancelled finger never ends, so it is forgotten too: kept, it would hold the
      // recentring and the automatic pitch for good.
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        if (remembered != previousTouchPoints.end()) previousTouchPoints.erase(remembered);
        break;
      case engine::TouchPhase::Stationary:
        break;
    }
  }
}

bool DravoCamera::ChaseDirection(const Dravo_CarController& car, float s) {
  // The speed passed in decides whether to chase, the body's velocity decides where to.
  const Vector3 velocity = car.rigid ? car.rigid->velocity() : Vector3(0);
  if (isOnAir && s > kChaseSpeed) {
    targetForward = engine::Vec3::Normalize(velocity);
    Wind(car, s);
    return true;
  }
  StopWind();
  if (!isOnAir && s > kUnderWaterChaseSpeed) {
    // With little horizontal motion this looks along the car's right: the camera watches the
    // car from its left side.
    const Vector3 right = car.transform()->right();
    // The raised 0.5 counts as climb in Follow before the height is clamped there: for a nearly
    // still car y is 0.5 / 1.118 = 0.447, which adds 3 * 0.447 = 1.34 to the pitch scale.
    targetForward =
        engine::Vec3::Normalize(Vector3(right.x - velocity.x, 0.5f, right.z - velocity.z));
    return true;
  }
  // The last targetForward stays, and as Follow is skipped, the finger look does not recentre
  // either while the car is this slow.
  return false;
}

void DravoCamera::Wind(const Dravo_CarController& car, float s) {
  engine::ParticleSystem* wind = windParticleSystem.get();
  engine::Transform* camera = cameraTransform.get();
  if (wind && camera) {
    if (!isWindAvailable) {
      wind->Play();
      isWindAvailable = true;
    } else {
      // The distance is that covered since the last call, not a running total: at 50 frames per
      // second, 0.5 m needs about 25 m/s.
      if (engine::Vec3::Distance(camera->position(), cameraPreviousPosition) >= kWindEmitDistance)
        wind->Emit(1);
      wind->transform()->SetPositionAndRotation(
          car.transform()->position() + kWindAhead * targetForward,
          engine::Quat::LookRotation(targetForward, kUp));
    }
    cameraPreviousPosition = camera->position();
  }
  // ChaseDirection calls in from 2 m/s, so up to 12 m/s a system started above is stopped again at
  // once.
  if (s <= kWindSpeed) StopWind();
}

void DravoCamera::StopWind() {
  if (!isWindAvailable) return;
  if (engine::ParticleSystem* wind = windParticleSystem.get()) wind->Stop();
  isWindAvailable = false;
}

void DravoCamera::Follow(const Dravo_CarController& car, float s, float dt) {
  // The factor is 1 up to 3 m/s, 2 at 49 and 3 from 95 on.
  const float k = 1 + kDampingExtra * Clamp01((s - kDampingLowSpeed) / kDampingSpeedSpan);
  // The exponential makes the easing independent of the frame rate. At 49 m/s, with damping 3 and
  // dt 0.02, c is 1 - exp(-0.12) = 0.113.
  const float c = 1 - std::exp(-dt * rotationDamping * k);
  const float d = Clamp01(c);

  // While a finger is held, the added look and the automatic pitch both stand still.
  if (previousTouchPoints.empty()) {
    // Takes the shorter way round: a yaw of 270 runs on to 360 instead of unwinding to 0.
    addedLookYaw += d * engine::Mathf::DeltaAngle(addedLookYaw, 0);
    addedLookPitch += d * engine::Mathf::DeltaAngle(addedLookPitch, 0);
    float goal = 0;
    if (!applyGroundedNormal) {
      // Must read the height before it is clamped below, or a climb would never count. At 22.5 m/s
      // with y 0.1 the goal is 15 * (0.25 + 0.3) = 8.25 degrees; with y -0.1 it is 15 * (0.25 +
      // 0.1) = 5.25.
      const float climb = targetForward.y > 0 ? kClimbWeight * targetForward.y : -targetForward.y;
      goal = maxTargetSpeedLookPitch *
             (kSpeedPitchSpeedShare * Clamp01((s - kSpeedPitchLowSpeed) / kSpeedPitchSpeedSpan) +
              climb);
    }
    // The clamp keeps a frame longer than 0.2 s from overshooting the goal.
    speedLookPitch += Clamp01(kSpeedPitchRate * dt) * (goal - speedLookPitch);
    targetSpeedLookPitch = goal;
  }

  if (applyGroundedNormal) {
    // Here the whole direction is eased, height included, and the return skips the height limits,
    // so the view can follow steep track.
    currentForward = engine::Vec3::Slerp(currentForward, targetForward, c);
    groundedNormal =
        engine::Vec3::Slerp(groundedNormal, car.groundedNormal,
                            1 - std::exp(-dt * rotationDamping * kGroundedNormalDamping));
    return;
  }
  // Heading and height are eased apart, so the height can be limited without bending the heading;
  // the result is normalised again at the end.
  const Vector3 flat =
      engine::Vec3::Slerp(Horizontal(currentForward), Horizontal(targetForward), c);
  targetForward.y = engine::Mathf::Clamp(targetForward.y, kMinForwardY, kMaxForwardY);
  currentForward =
      Vector3(flat.x, currentForward.y + d * (targetForward.y - currentForward.y), flat.z);
  currentForward = engine::Vec3::Normalize(currentForward);
}

void DravoCamera::PlaceRig(const Dravo_CarController& car) {
  const Vector3 pitchAxis = engine::Vec3::Cross(currentForward, kUp);
  // Applied from right to left: pitch about the sideways axis first, then yaw about the world's
  // up.
  const Vector3 forward = engine::Quat::AngleAxis(addedLookYaw, kUp) *
                          engine::Quat::AngleAxis(speedLookPitch - addedLookPitch, pitchAxis) *
                          currentForward;
  // The car's local position becomes the rig's local position, so the two need parents with
  // matching frames.
  cachedTransform->SetLocalPositionAndRotation(car.transform()->localPosition(),
                                               engine::Quat::LookRotation(forward, kUp));
  CameraCollision* collision = cameraCollision.get();
  // Runs after the rig has moved, so the pull-in works with this frame's pose.
  if (collisionEnabled && collision && (collision->isOverlap > 0 || collision->triggerExit))
    collision->ExecuteOverlap(car.transform()->position());
  if (applyGroundedNormal && cameraPivotTransform) {
    // The height shrinks with the tilt of the ground: 3.25 on the flat, 1.625 at 60 degrees, -3.25
    // upside down. Written last, this replaces whatever pose the pull-in gave.
    const Vector3 p(side, groundedNormal.y * height, -distance);
    cameraPivotTransform->SetLocalPositionAndRotation(p, LookBack(p));
  }
}

// Lists the tunable values only; running state such as currentForward or the touch points is left
// out.
void DravoCamera::Fields(engine::FieldVisitor& v) {
  v("cameraPivotTransform", cameraPivotTransform);
  v("windParticleSystem", windParticleSystem);
  v("collisionEnabled", collisionEnabled);
  v("rotationDamping", rotationDamping);
  v("distance", distance);
  v("side", side);
  v("height", height);
  v("onAirClampPitch", onAirClampPitch);
  v("underWaterClampPitch", underWaterClampPitch);
  v("maxTargetSpeedLookPitch", maxTargetSpeedLookPitch);
  v("shakeSpringCurve", shakeSpringCurve);
}

}  // namespace tervane
