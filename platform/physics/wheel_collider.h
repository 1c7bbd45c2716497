#pragma once
// A raycast wheel on a Rigidbody in its parents: one suspension ray per physics step, a spring
// and damper along the wheel's local down axis, and a slip-based tyre model.
//
// Suspension. The ray starts at `center` (in the wheel's transform) and runs down the wheel's
// local -Y for suspensionDistance + radius. Travel x runs from 0 (fully extended) to
// suspensionDistance (fully compressed). The spring carries the wheel's sprung mass at
// targetPosition of the travel (0 = fully extended, 1 = fully compressed):
//   force = sprungMass * |g| + spring * (x - targetPosition * suspensionDistance)
//           + damper * dx/dt, never below 0,
// so a car at rest sits at targetPosition whatever its spring, and a load L beyond the sprung
// weight compresses the wheel by a further L / spring (up to full travel). sprungMass is the
// body's mass shared out by the wheels' layout around the centre of mass (equal springs share
// a static load that way).
//
// Slip (dimensionless, measured at the contact, relative to the ground's own motion):
//   forwardSlip  = (wheel surface speed - ground speed along the wheel) / max(|ground speed
//                  along the wheel|, kSlipSpeedFloor)
//                  > 0 wheelspin (driving), < 0 braking; a locked wheel sliding reads -1.
//   sidewaysSlip = ground speed along the wheel's right / max(ground speed, kSlipSpeedFloor)
//                  > 0 while the tyre slides towards the wheel's right (+X). A car whose tail
//                  steps out to the right has positive rear slip; adding k * slip (k > 0) to
//                  the steer angle (positive = right) steers into the slide.
// The floor keeps the ratios finite at standstill; below it slip grows with the slip speed
// itself (a 0.5 m/s slip speed at rest reads 1).
//
// Tyre forces come from the friction curves: |F| = curve(|slip|) * stiffness * load, opposing
// the slip, solved implicitly together with the wheel's spin and brake (so a stiff tyre on a
// light wheel stays stable), combined in a friction ellipse, and held by static friction below
// kStaticSpeed so a braked car does not creep on a slope. Forces are applied inside the physics
// step, before the simulation, at the contact point raised by forceAppPointDistance along the
// suspension; the opposite forces go to a dynamic body under the wheel.
//
// Spin: rpm is signed (positive rolling forward) and integrated with the inertia
// 0.5 * mass * radius^2 from the motor torque, the brake torque, the ground's reaction and
// wheelDampingRate (N m per rad/s), in the air too. On the ground a rolling resistance of
// kRollingResistance times the load adds to the brake, so a free car comes to rest.
#include <cstdint>

#include "platform/math/types.h"
#include "platform/physics/collider.h"

namespace engine {

class MeshRayBatch;
class Rigidbody;

struct JointSpring {
  float spring = 0;
  float damper = 0;
  float targetPosition = 0;
  void Fields(FieldVisitor& v) {
    v("spring", spring);
    v("damper", damper);
    v("targetPosition", targetPosition);
  }
};

// Rises linearly-smooth from (0, 0) to the extremum, eases to the asymptote, then stays flat.
struct WheelFrictionCurve {
  float extremumSlip = 1;
  float extremumValue = 1;
  float asymptoteSlip = 2;
  float asymptoteValue = 0.5f;
  float stiffness = 1;
  // Force per unit load at this |slip|, before stiffness.
  float Evaluate(float slip) const;
  void Fields(FieldVisitor& v) {
    v("extremumSlip", extremumSlip);
    v("extremumValue", extremumValue);
    v("asymptoteSlip", asymptoteSlip);
    v("asymptoteValue", asymptoteValue);
    v("stiffness", stiffness);
  }
};

struct WheelHit {
  Collider* collider = nullptr;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  // Along the ground: the wheel's rolling direction (steer included) and its right.
  Vector3 forwardDir{0, 0, 0};
  Vector3 sidewaysDir{0, 0, 0};
  // Suspension force (N), the tyre's normal load.
  float force = 0;
  float forwardSlip = 0;
  float sidewaysSlip = 0;
};

class WheelCollider : public Collider {
  ENGINE_COMPONENT(WheelCollider)
 public:
  static constexpr float kSlipSpeedFloor = 0.5f;  // m/s
  static constexpr float kStaticSpeed = 0.5f;     // m/s
  // Of the load, resisting the wheel's roll like a light brake.
  static constexpr float kRollingResistance = 0.015f;

  WheelCollider();
  WheelCollider(const WheelCollider& other);
  ~WheelCollider() override;

  // Laid out by who reads them: the pose and the controls a car sets every frame first, next to
  // the wheel's travel and spin; the contact; the rest of what the physics step reads.
 private:
  // The body as found under structure version bodyStamp_: no component has been destroyed
  // since while the version stands, so bodyFound_ may be read then without its handle body_.
  Rigidbody* bodyFound_ = nullptr;
  uint64_t bodyStamp_ = 0;
  float travel_ = 0;  // wheel centre below the ray origin, 0..suspensionDistance
  float spinAngle_ = 0;
  float spin_ = 0;  // rad/s

 public:
  Vector3 center{0, 0, 0};
  float suspensionDistance = 0.3f;
  float steerAngle = 0;   // degrees about the wheel's local up, positive turns right
  float motorTorque = 0;  // N m, positive drives forward
  float brakeTorque = 0;  // N m, >= 0
  float radius = 0.5f;

 private:
  bool grounded_ = false;
  WheelHit hit_;
  float sprungMass_ = 0;

 public:
  float mass = 20;
  float wheelDampingRate = 0.25f;
  float forceAppPointDistance = 0;
  JointSpring suspensionSpring{35000, 4500, 0.5f};
  WheelFrictionCurve forwardFriction{0.4f, 1, 0.8f, 0.5f, 1};
  WheelFrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};

  // Revolutions per minute, positive rolling forward.
  float rpm() const { return spin_ * 9.5492966f; }
  bool isGrounded() const { return grounded_; }
  // The contact of the last physics step; false (and hit cleared) when in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Wheel centre at the current travel, and its rotation with steer and spin.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  // The share of the body's mass this wheel carries at rest, from the wheels' layout.
  float sprungMass() const { return sprungMass_; }
  // The body the wheel pushes (the Rigidbody in its parents), or null.
  Rigidbody* attachedBody() const;
  // The mesh triangles the wheels on `body` searched for their rays in the last step, kept for
  // other rays near the body (MeshRayBatch::HeldRayTest); null when it has no such wheels.
  static const MeshRayBatch* HeldMeshesOf(const Rigidbody* body);

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& lossyScale,
                                               btTransform& offset) override;
  bool hasShape() const override { return false; }

 private:
  friend struct WheelStepper;

  Ref<Rigidbody> body_;
};

}  // namespace engine
