#pragma once
// Joints between the Rigidbody on the joint's object and a connected body (or the world).
//
// Frames. The joint frame sits at `anchor` (this transform's local space) with x = axis,
// y = secondaryAxis (made orthogonal), z = x cross y. When the joint is set up (first enabled,
// or when connectedBody, axis or secondaryAxis change) the connected side records the same
// frame in the connected body's space, so the two frames coincide in that pose; motions,
// limits and the drive are measured between them from then on, also after the joint is
// disabled and enabled again. connectedAnchor is in the connected body's local space (world
// space without one); with autoConfigureConnectedAnchor it is recomputed from the anchor at
// set-up and whenever the anchor moves, otherwise it may be rewritten every frame.
//
// Angles, in degrees: twist is the rotation of this frame about its x axis relative to the
// connected frame, held in [lowAngularXLimit, highAngularXLimit]; swing about y and z is held
// inside the ellipse of angularYLimit and angularZLimit.
//
// Drive. targetRotation is in joint space and, as in other engines' configurable joints, is the
// inverse of the wanted joint rotation: the drive pulls the joint frame towards
// inverse(targetRotation) relative to the connected frame. It is an implicit soft constraint
// solved with the contacts: a spring k and damper c give, per step h, erp = h k / (h k + c) and
// cfm = 1 / (h k + c), so it stays stable for any k and c; each axis's impulse is capped by
// maximumForce * h. Slerp drives all three axes with slerpDrive; XYAndZ drives x with
// angularXDrive and y, z with angularYZDrive.
//
// Breaking: when the impulse of any constraint row exceeds min(breakForce, breakTorque) * h in
// a step, the joint breaks and its component is destroyed.
//
// Kept but not simulated: limit springs and bounciness (limits are hard), linear drives and
// velocity targets, configuredInWorldSpace, swapBodies, projection, mass scales and
// enablePreprocessing.
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/core/component.h"
#include "platform/math/types.h"

class btRigidBody;

namespace engine {

class Rigidbody;
class JointConstraint;

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };
enum class RotationDriveMode { XYAndZ = 0, Slerp = 1 };
enum class JointProjectionMode { None = 0, PositionAndRotation = 1 };

struct SoftJointLimit {
  float limit = 0;
  float bounciness = 0;
  float contactDistance = 0;
  void Fields(FieldVisitor& v) {
    v("limit", limit);
    v("bounciness", bounciness);
    v("contactDistance", contactDistance);
  }
};

struct SoftJointLimitSpring {
  float spring = 0;
  float damper = 0;
  void Fields(FieldVisitor& v) {
    v("spring", spring);
    v("damper", damper);
  }
};

struct JointDrive {
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = std::numeric_limits<float>::max();
  void Fields(FieldVisitor& v) {
    v("positionSpring", positionSpring);
    v("positionDamper", positionDamper);
    v("maximumForce", maximumForce);
  }
};

class Joint : public Component {
 public:
  Joint();
  Joint(const Joint& other);
  ~Joint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor{0, 0, 0};
  Vector3 connectedAnchor{0, 0, 0};
  bool autoConfigureConnectedAnchor = true;
  Vector3 axis{1, 0, 0};
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();
  bool enableCollision = false;
  bool enablePreprocessing = true;
  float massScale = 1;
  float connectedMassScale = 1;

  // The Rigidbody on this object, or null.
  Rigidbody* body() const;
  // Force and torque the joint applied to this body in the last step (world space).
  Vector3 currentForce() const;
  Vector3 currentTorque() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

 protected:
  // What the constraint holds; filled every step from the component's settings.
  struct Setup {
    ConfigurableJointMotion linear[3];
    ConfigurableJointMotion angular[3];
    float linearLimit = 0;
    float twistLow = 0, twistHigh = 0, swingY = 0, swingZ = 0;  // radians
    float spring[3] = {0, 0, 0}, damper[3] = {0, 0, 0}, maxForce[3] = {0, 0, 0};
    Quaternion target{1, 0, 0, 0};  // wanted joint rotation (joint space)
  };
  virtual Vector3 secondary() const { return Vector3(0, 1, 0); }
  virtual void Describe(Setup& s) const = 0;

 private:
  friend struct JointStepper;

  void Capture();
  void DropConstraint();
  void PreStep(float dt);
  void PostStep();

  // Set-up pose: the connected side's joint frame rotation, relative to the connected
  // transform (world without one).
  bool captured_ = false;
  Quaternion connectedFrame_{1, 0, 0, 0};
  Rigidbody* capturedBody_ = nullptr;
  Vector3 capturedAxis_{0, 0, 0};
  Vector3 capturedSecondary_{0, 0, 0};
  // The joint frame's rotation in this transform's space, from the captured axes.
  Quaternion frameRotation_{1, 0, 0, 0};
  Vector3 lastAnchor_{0, 0, 0};

  std::unique_ptr<JointConstraint> constraint_;
  Ref<Rigidbody> ownBody_;
  Rigidbody* builtA_ = nullptr;
  Rigidbody* builtB_ = nullptr;
  bool inWorld_ = false;
  bool collisionFlag_ = false;
};

class ConfigurableJoint : public Joint {
  ENGINE_COMPONENT(ConfigurableJoint)
 public:
  ConfigurableJoint() = default;
  ConfigurableJoint(const ConfigurableJoint&) = default;

  Vector3 secondaryAxis{0, 1, 0};
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  SoftJointLimit linearLimit;
  SoftJointLimit lowAngularXLimit;
  SoftJointLimit highAngularXLimit;
  SoftJointLimit angularYLimit;
  SoftJointLimit angularZLimit;
  // Stored: limits are hard.
  SoftJointLimitSpring linearLimitSpring;
  SoftJointLimitSpring angularXLimitSpring;
  SoftJointLimitSpring angularYZLimitSpring;

  RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
  JointDrive slerpDrive;
  JointDrive angularXDrive;
  JointDrive angularYZDrive;
  Quaternion targetRotation{1, 0, 0, 0};
  // Stored only: no linear drive or velocity targets.
  JointDrive xDrive, yDrive, zDrive;
  Vector3 targetPosition{0, 0, 0};
  Vector3 targetVelocity{0, 0, 0};
  Vector3 targetAngularVelocity{0, 0, 0};
  bool configuredInWorldSpace = false;
  bool swapBodies = false;
  JointProjectionMode projectionMode = JointProjectionMode::None;
  float projectionDistance = 0.1f;
  float projectionAngle = 180;

  void Fields(FieldVisitor& v) override;

 protected:
  Vector3 secondary() const override { return secondaryAxis; }
  void Describe(Setup& s) const override;
};

// Holds the two bodies in their set-up pose.
class FixedJoint : public Joint {
  ENGINE_COMPONENT(FixedJoint)
 public:
  FixedJoint() = default;
  FixedJoint(const FixedJoint&) = default;

 protected:
  void Describe(Setup& s) const override;
};

}  // namespace engine
