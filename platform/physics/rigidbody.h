#pragma once
// A simulated body with the engine's semantics: drag as v *= clamp01(1 - drag * dt) per step,
// a clamp on angular speed, forces accumulated until the next step in four modes, direct
// velocity writes masked on frozen axes (world axes) and ignored while kinematic. The body's
// colliders (on its object and on children without a body of their own) form one compound.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;
class btTransform;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
  Force = 0,           // N, over the step, scaled by 1/mass
  Acceleration = 1,    // m/s^2, over the step, mass ignored
  Impulse = 2,         // N s, at once, scaled by 1/mass
  VelocityChange = 3,  // m/s, at once, mass ignored
};

enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                           static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// Continuous modes all use swept-sphere continuous detection.
enum class CollisionDetectionMode {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3
};
// Stored only: transforms are written once per step.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

class Rigidbody : public Component {
  ENGINE_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  // Copies the settings and velocities; the copy builds its own simulation body.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  float drag() const { return drag_; }
  void SetDrag(float drag) { drag_ = drag < 0 ? 0 : drag; }
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag) { angularDrag_ = drag < 0 ? 0 : drag; }
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  // With Interpolate, the transform shows the pose between the last two physics steps at the
  // frame's time (smooth motion when frames and steps differ in rate); position() and rotation()
  // still read the simulated pose. Extrapolate is treated as Interpolate.
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i) {
    interpolation_ = i;
    posesValid_ = false;
  }
  // Mass-normalised kinetic energy below which the body may fall asleep.
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float threshold);

  // World space, of the centre of mass.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  // World space, radians per second.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  // In the transform's local space; automatic (from the colliders) until set.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& localPoint);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Principal moments (kg m^2) from the colliders, and the rotation of their axes relative to
  // the transform; automatic until set.
  Vector3 inertiaTensor() const;
  void SetInertiaTensor(const Vector3& principalMoments);
  void ResetInertiaTensor();
  Quaternion inertiaTensorRotation() const;

  // The body's pose (of its transform, not the centre of mass). Setting teleports.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  // Moves there in the next step; a kinematic body gets the velocity and pushes others.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  // Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;
  Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

  // Engine side (physics-internal and sibling physics components).
  // The simulation body while in the world (its compound is brought up to date first), else
  // null. Its origin is the centre of mass: bodyPose = transformPose * comFrame().
  btRigidBody* btBody() const;
  // The body frame (centre of mass, principal axes) relative to the transform's position and
  // rotation, in world units.
  const btTransform& comFrame() const { return *comFrame_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  bool inWorld() const { return body_ != nullptr; }

 private:
  friend class PhysicsWorld;
  friend class Collider;

  void Accumulate(Vector3& forceSlot, Vector3& impulseSlot, const Vector3& value, ForceMode mode,
                  bool linear);
  Vector3 MaskLinear(const Vector3& v) const;
  Vector3 MaskAngular(const Vector3& w) const;
  void ApplySettingsToBody();
  void Wake();
  void MassPropertiesChanged();

  // Laid out by when they are read: first what nearly every call and every step's sync,
  // pairing, forces and write-back read, then the settings and accumulators of each step, then
  // the interpolation poses, and last what only setup and rare changes read.
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btTransform> comFrame_;
  uint64_t syncedVersion_ = 0;
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  bool movedThisStep_ = false;
  bool posesValid_ = false;  // the interpolation poses below are valid once a step ran
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  uint32_t layersBits_ = 0;    // layers of its colliders
  uint32_t collidesWith_ = 0;  // layers any of its colliders collides with

  // Settings read every step.
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;

  // Accumulated until the next step (world space).
  Vector3 force_{0, 0, 0};         // N plus m/s^2 * mass
  Vector3 torque_{0, 0, 0};        // N m
  Vector3 angularAccel_{0, 0, 0};  // rad/s^2
  Vector3 deltaV_{0, 0, 0};        // m/s
  Vector3 angularImpulse_{0, 0, 0};
  Vector3 deltaW_{0, 0, 0};
  Vector3 preVelocity_{0, 0, 0};  // as the step's solver found it
  Vector3 stepStart_{0, 0, 0};    // centre of mass before the step, for continuous detection

  // Interpolation: the simulated poses after the last two steps.
  Vector3 prevPosition_{0, 0, 0}, lastPosition_{0, 0, 0};
  Quaternion prevRotation_{1, 0, 0, 0}, lastRotation_{1, 0, 0, 0};
  std::vector<Collider*> colliders_;
  int slot_ = -1;
  int depth_ = 0;

  // Settings read when the body is set up or changes.
  float sleepThreshold_ = 0.005f;
  bool customCenterOfMass_ = false;
  bool customInertia_ = false;
  bool compoundDirty_ = true;
  Vector3 centerOfMass_{0, 0, 0};  // local, when custom
  Vector3 inertia_{1, 1, 1};       // principal moments, when custom
  // Velocities while there is no simulation body yet.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  Vector3 movePosition_{0, 0, 0};
  Quaternion moveRotation_{1, 0, 0, 0};
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btCollisionShape> empty_;  // the compound's only child while it has no collider
  Vector3 autoInertia_{1, 1, 1};
  Quaternion inertiaRotation_{1, 0, 0, 0};
  Transform* watched_ = nullptr;  // the transform the world watches for it
};

}  // namespace engine
