/*
 * Turns joint components into Bullet constraints and keeps the two in step. A shared stepper calls
 * its listed joints before a physics step; there a joint checks its bodies and captured pose,
 * builds or drops its constraint and copies its settings into it. During the solve the constraint
 * measures how far the two joint frames have parted and writes solver rows for locks, limits and
 * drive; getInfo1 builds the rows and getInfo2 reads them, so they must run in that order. After
 * the step, a joint whose constraint Bullet has disabled is destroyed. Constraints hold references
 * to Bullet bodies, so they are dropped before a body or the world goes.
 */
#include "platform/physics/joints.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {
// Limit rows start this far before the limit, so a fast swing stops at it instead of past it.
constexpr float kAngularMargin = 0.15f;
// With a linear limit of 0.5, the row appears once the offset along the axis passes 0.45.
constexpr float kLinearMargin = 0.05f;
// Bullet's iteration does not put the cfm in its diagonal; above 1 it would diverge, so the
// drive's softness is folded into its target and only this much stays in the cfm.
constexpr float kMaxRowCfm = 0.5f;

using Motion = ConfigurableJointMotion;

// Builds an orthonormal frame by taking from the secondary axis its part along the first. A
// near-zero axis falls back to x. If the secondary is parallel to the axis, y or z stands in,
// whichever is clearly not parallel: axis (0,1,0) with secondary (0,1,0) leaves nothing, so y
// becomes (0,0,1) and z becomes (1,0,0).
btQuaternion JointRotation(const Vector3& axis, const Vector3& secondary) {
  Vector3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3(1, 0, 0);
  Vector3 y = secondary - x * glm::dot(secondary, x);
  if (glm::length(y) < 1e-6f) {
    y = std::fabs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
    y = y - x * glm::dot(y, x);
  }
  y = glm::normalize(y);
  Vector3 z = glm::cross(x, y);
  // The constructor takes its values row by row, so the joint axes end up as columns, which is how
  // BuildRows reads them back with getColumn.
  btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btQuaternion q;
  m.getRotation(q);
  return q;
}

// Shifts an angle by whole turns into [-pi, pi]; 3 pi / 2 becomes -pi / 2. Both ends count as
// inside and are left alone.
float WrapPi(float a) {
  while (a > Mathf::PI) a -= 2 * Mathf::PI;
  while (a < -Mathf::PI) a += 2 * Mathf::PI;
  return a;
}
}  // namespace

// Rows: locked and limited linear axes, twist and swing limits, and the drive; all solved by
// Bullet's iterative solver with the contacts.
class JointConstraint : public btTypedConstraint {
 public:
  // The solver's own copy of the settings, in radians, rewritten by PreStep. The motions have no
  // default, so this must be filled before the constraint enters the world.
  struct Config {
    Motion linear[3];
    Motion angular[3];
    float linearLimit = 0;
    float twistLow = 0, twistHigh = 0, swingY = 0, swingZ = 0;
    float spring[3] = {0, 0, 0}, damper[3] = {0, 0, 0}, maxForce[3] = {0, 0, 0};
    btQuaternion target = btQuaternion::getIdentity();
  };

  // MAX_CONSTRAINT_TYPE matches none of Bullet's built-in constraint types. The feedback struct is
  // where the solver leaves the applied force and torque that currentForce and currentTorque read.
  JointConstraint(btRigidBody& a, btRigidBody& b)
      : btTypedConstraint(static_cast<btTypedConstraintType>(MAX_CONSTRAINT_TYPE), a, b) {
    setJointFeedback(&feedback_);
  }

  // The joint frame as seen from each body's centre of mass. For a joint to the world, frameB is
  // in world space.
  btTransform frameA = btTransform::getIdentity();
  btTransform frameB = btTransform::getIdentity();
  Config config;
  btJointFeedback feedback_;

  // Nothing to prepare here: the rows go to the solver through getInfo1 and getInfo2. Bullet's
  // per-axis parameters are not supported, so setting one has no effect and reading one gives 0.
  void buildJacobian() override {}
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

  // The solver reserves as many rows as are reported here. With free axes and no drive the count
  // is 0 and the joint does nothing in that step.
  void getInfo1(btConstraintInfo1* info) override {
    BuildRows();
    info->m_numConstraintRows = count_;
    info->nub = 0;
  }

  void getInfo2(btConstraintInfo2* info) override {
    const btScalar h = 1 / info->fps;
    // The info pointers lead into the solver's row array; rowskip is the distance between rows in
    // scalars, so row i starts at i * rowskip.
    const int skip = info->rowskip;
    const btVector3 wA = ExternalAngular(m_rbA, h);
    const btVector3 wB = ExternalAngular(m_rbB, h);
    for (int i = 0; i < count_; ++i) {
      const Row& r = rows_[i];
      int o = i * skip;
      for (int k = 0; k < 3; ++k) {
        info->m_J1linearAxis[o + k] = r.linA[k];
        info->m_J1angularAxis[o + k] = r.angA[k];
        info->m_J2linearAxis[o + k] = r.linB[k];
        info->m_J2angularAxis[o + k] = r.angB[k];
      }
      if (r.drive) {
        // Implicit spring-damper: J v' = erp e / h - (cfm / h) P, softness per unit of the
        // row's effective inertia.
        btVector3 n = r.angA;
        // den cannot be zero: BuildRows adds a drive row only when its spring or damper is
        // positive.
        btScalar hk = h * r.k, den = hk + r.c;
        // Inverse effective inertia of the pair about n. The second body's axis is -n, but the
        // sign cancels in the square, so both terms add. An immovable body adds 0.
        btScalar d = n.dot(m_rbA.getInvInertiaTensorWorld() * n) +
                     n.dot(m_rbB.getInvInertiaTensorWorld() * n);
        btScalar effective = d > SIMD_EPSILON ? 1 / d : 0;
        // With h = 0.02, k = 100 and c = 1: hk = 2, den = 3 and erp = 0.667. An effective inertia
        // of 0.1 then gives cfm = 0.1 / 0.06 = 1.67.
        btScalar erp = hk / den;
        btScalar cfm = effective / (h * den);
        btScalar jv0 = n.dot(wA) - n.dot(wB);
        // b is the change of relative velocity the drive asks for, counted from the speed the
        // bodies would have without this row.
        btScalar b = erp * r.error / h - jv0;
        btScalar kept = std::min<btScalar>(cfm, kMaxRowCfm);
        // Scaling by (1 + kept) / (1 + cfm) makes up for the softness cut from the cfm: with cfm =
        // 1.67 and kept = 0.5 the factor is 0.5625, and 0.5625 b / 1.5 equals b / 2.67. Only the
        // change is scaled, so jv0 is added back afterwards.
        info->m_constraintError[o] = b * (1 + kept) / (1 + cfm) + jv0;
        info->cfm[o] = kept;
        btScalar cap = r.fmax * h;
        info->m_lowerLimit[o] = -cap;
        info->m_upperLimit[o] = cap;
      } else {
        // A limit not yet reached has a negative error and lets the body cover just the remaining
        // distance in this step: 0.1 rad short at 50 steps per second allows 5 rad/s towards it.
        // Once passed, only the erp share is corrected per step. Locked rows use erp for either
        // sign.
        bool violated = r.error > 0 || !r.speculative;
        info->m_constraintError[o] = r.error * info->fps * (violated ? info->erp : 1);
        info->cfm[o] = 0;
        info->m_lowerLimit[o] = r.lo;
        info->m_upperLimit[o] = r.hi;
      }
    }
  }

 private:
  // One solver row: the directions in which it acts on both bodies, its error and its impulse
  // bounds. In a drive row, error is the angle still to turn about the axis, and fmax takes the
  // place of lo and hi.
  struct Row {
    btVector3 linA, angA, linB, angB;
    btScalar error;  // hard and limit rows: distance to satisfy (positive = violated)
    btScalar lo, hi;
    bool speculative;
    bool drive;
    btScalar k, c, fmax;
  };

  // Predicts the angular velocity the solver starts from, by adding this step's torques and the
  // implicit gyroscopic term to the current one. Without it a drive row would misjudge the change
  // it has to make. Bodies without inverse mass take no torque, so theirs is returned as it is.
  static btVector3 ExternalAngular(const btRigidBody& b, btScalar h) {
    btVector3 w = b.getAngularVelocity();
    if (b.getInvMass() <= 0) return w;
    w += b.getInvInertiaTensorWorld() * b.getTotalTorque() * h;
    if (b.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
      w += b.computeGyroscopicImpulseImplicit_Body(h);
    else if (b.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
      w += b.computeGyroscopicImpulseImplicit_World(h);
    return w;
  }

  // Hands out the next row, reset to a two-sided one with unlimited impulse. The reset matters
  // because the array is reused from step to step.
  Row& Add() {
    Row& r = rows_[count_++];
    r.linA = r.angA = r.linB = r.angB = btVector3(0, 0, 0);
    r.error = 0;
    r.lo = -SIMD_INFINITY;
    r.hi = SIMD_INFINITY;
    r.speculative = r.drive = false;
    r.k = r.c = r.fmax = 0;
    return r;
  }
  // A positive error turns this body about the axis, and the connected one against it. A limit row
  // gets a lower bound of 0, so it can push away from the limit but not pull towards it.
  void Angular(const btVector3& axis, btScalar error, bool limit) {
    Row& r = Add();
    r.angA = axis;
    r.angB = -axis;
    r.error = error;
    if (limit) {
      r.lo = 0;
      r.speculative = true;
    }
  }
  // A one-sided angular limit: `value` may not drop below `low` (rate along axis).
  void AngularLow(const btVector3& axis, btScalar value, btScalar low, btScalar margin) {
    // An upper limit goes through here with axis, value and bound negated. For a twist of 0.9
    // under a high limit of 1.0, -0.9 is below -1.0 + 0.15, so a row is added with error -0.1: 0.1
    // rad still to go.
    if (value < low + margin) Angular(axis, low - value, true);
  }

  // Rebuilds the whole row list from the bodies' present poses and config. The order is linear,
  // angular, then drive; the drive depends on the motions as settled by the angular part.
  void BuildRows() {
    count_ = 0;
    const btTransform a = m_rbA.getCenterOfMassTransform() * frameA;
    const btTransform b = m_rbB.getCenterOfMassTransform() * frameB;
    const btMatrix3x3& ba = a.getBasis();
    const btMatrix3x3& bb = b.getBasis();

    // Linear: anchors together along this frame's axes.
    btVector3 ra = a.getOrigin() - m_rbA.getCenterOfMassPosition();
    // Lever arms from each centre of mass to its anchor, and d, the gap between the anchors. The
    // joint holds when d is zero along the locked axes.
    btVector3 rb = b.getOrigin() - m_rbB.getCenterOfMassPosition();
    btVector3 d = a.getOrigin() - b.getOrigin();
    for (int k = 0; k < 3; ++k) {
      Motion m = config.linear[k];
      if (m == Motion::Free) continue;
      btVector3 n = ba.getColumn(k);
      btScalar e = d.dot(n);
      // The anchor's speed along dir is dir . v + (r x dir) . w, which is where the cross products
      // come from. The connected body gets the opposite signs, so the row measures relative speed.
      auto row = [&](const btVector3& dir, btScalar error, bool limit) {
        Row& r = Add();
        r.linA = dir;
        r.angA = ra.cross(dir);
        r.linB = -dir;
        r.angB = -rb.cross(dir);
        r.error = error;
        if (limit) {
          r.lo = 0;
          r.speculative = true;
        }
      };
      // A limited axis without any room becomes one two-sided row rather than two one-sided rows
      // facing each other.
      if (m == Motion::Locked || config.linearLimit <= 0) {
        row(n, -e, false);
      } else {
        btScalar l = config.linearLimit;
        // With l = 0.5 and e = 0.47 the row pushes back along -n and has error -0.03, so it is
        // near but not violated. Each axis is tested alone, so the reach is a box turning with
        // this body. If l is below the margin, both rows can exist at once.
        if (e > l - kLinearMargin) row(-n, e - l, true);
        if (e < -l + kLinearMargin) row(n, -l - e, true);
      }
    }

    // Angular: this frame relative to the connected one, as swing * twist about x.
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    btQuaternion q = qb.inverse() * qa;
    // q and -q are the same rotation; the one with w >= 0 gives the shorter way round.
    if (q.w() < 0) q = -q;
    // The twist is the x and w part of q, scaled to unit length. At a half-turn swing both are
    // zero and the twist is undefined, so identity is used instead of dividing by zero.
    btScalar tw = std::sqrt(q.w() * q.w() + q.x() * q.x());
    btQuaternion twist =
        tw > 1e-9f ? btQuaternion(q.x() / tw, 0, 0, q.w() / tw) : btQuaternion::getIdentity();
    btScalar twistAngle = WrapPi(2 * std::atan2(twist.x(), twist.w()));
    btQuaternion swing = q * twist.inverse();
    if (swing.w() < 0) swing = -swing;
    btScalar sv = std::sqrt(swing.y() * swing.y() + swing.z() * swing.z());
    // The swing has no x part, so its axis lies in the y-z plane. With w >= 0 the angle is between
    // 0 and pi; sy and sz split it along that axis.
    btScalar swingAngle = 2 * std::atan2(sv, swing.w());
    btScalar dy = sv > 1e-9f ? swing.y() / sv : 0, dz = sv > 1e-9f ? swing.z() / sv : 0;
    btScalar sy = swingAngle * dy, sz = swingAngle * dz;
    btVector3 twistAxis = ba.getColumn(0);
    // Twist comes first in q = swing * twist, so it turns about this body's own x axis, while the
    // swing axis is expressed in the connected frame.
    btVector3 yAxis = bb.getColumn(1), zAxis = bb.getColumn(2);

    Motion mx = config.angular[0], my = config.angular[1], mz = config.angular[2];
    if (mx == Motion::Limited && config.twistHigh - config.twistLow <= 0) mx = Motion::Locked;
    if (my == Motion::Limited && config.swingY <= 0) my = Motion::Locked;
    // A zero swing limit must not reach the cone below, which divides by swingY and swingZ.
    if (mz == Motion::Limited && config.swingZ <= 0) mz = Motion::Locked;
    if (mx == Motion::Locked) {
      Angular(twistAxis, -twistAngle, false);
    } else if (mx == Motion::Limited) {
      AngularLow(twistAxis, twistAngle, config.twistLow, kAngularMargin);
      AngularLow(-twistAxis, -twistAngle, -config.twistHigh, kAngularMargin);
    }
    if (my == Motion::Locked) Angular(yAxis, -sy, false);
    if (mz == Motion::Locked) Angular(zAxis, -sz, false);
    if (my == Motion::Limited && mz == Motion::Limited) {
      // Elliptical cone.
      if (sv > 1e-9f) {
        btScalar ey = dy / config.swingY, ez = dz / config.swingZ;
        // The radius of the ellipse in the direction of the swing. For swingY = 0.5, swingZ = 1
        // and dy = dz = 0.707: ey = 1.414, ez = 0.707 and the limit is 1 / sqrt(2.5) = 0.632 rad.
        btScalar limit = 1 / std::sqrt(ey * ey + ez * ez);
        if (swingAngle > limit - kAngularMargin) {
          btVector3 dir = (yAxis * dy + zAxis * dz).normalized();
          Angular(-dir, swingAngle - limit, true);
        }
      }
    } else {
      // Here at most one of the two swings is limited, so it gets a plain range from minus to plus
      // its limit.
      if (my == Motion::Limited) {
        AngularLow(yAxis, sy, -config.swingY, kAngularMargin);
        AngularLow(-yAxis, -sy, -config.swingY, kAngularMargin);
      }
      if (mz == Motion::Limited) {
        AngularLow(zAxis, sz, -config.swingZ, kAngularMargin);
        AngularLow(-zAxis, -sz, -config.swingZ, kAngularMargin);
      }
    }

    // Drive: towards the target rotation of this frame, about the connected frame's axes.
    bool anyDrive = false;
    for (int k = 0; k < 3; ++k) anyDrive |= config.spring[k] > 0 || config.damper[k] > 0;
    if (anyDrive) {
      btQuaternion want = qb * config.target;
      // The world-space rotation that would carry this frame onto the wanted one. config.target
      // already holds the inverse of the component's targetRotation.
      btQuaternion err = want * qa.inverse();
      if (err.w() < 0) err = -err;
      btVector3 v(err.x(), err.y(), err.z());
      btScalar s = v.length();
      // Axis times angle, so its dot product with a row's axis is the angle to turn about it.
      // Close to the target the axis cannot be told, and the error counts as zero.
      btVector3 e = s > 1e-9f ? v * (2 * std::atan2(s, err.w()) / s) : btVector3(0, 0, 0);
      Motion motions[3] = {mx, my, mz};
      // The same spring on free axes acts alike about any axes: use this body's principal
      // axes, which the iterative solver handles without cross-talk.
      bool uniform = config.spring[0] == config.spring[1] && config.spring[1] == config.spring[2] &&
                     config.damper[0] == config.damper[1] && config.damper[1] == config.damper[2] &&
                     config.maxForce[0] == config.maxForce[1] &&
                     config.maxForce[1] == config.maxForce[2] && mx != Motion::Locked &&
                     my != Motion::Locked && mz != Motion::Locked;
      const btMatrix3x3& axes = uniform ? m_rbA.getCenterOfMassTransform().getBasis() : bb;
      for (int k = 0; k < 3; ++k) {
        // A drive on a locked axis would only fight the two-sided row that holds it. The same is
        // why a locked axis rules out the body's own axes above: they need not line up with it.
        if (motions[k] == Motion::Locked) continue;
        if (config.spring[k] <= 0 && config.damper[k] <= 0) continue;
        btVector3 n = axes.getColumn(k);
        Row& r = Add();
        r.angA = n;
        r.angB = -n;
        r.error = e.dot(n);
        r.drive = true;
        r.k = config.spring[k];
        r.c = config.damper[k];
        r.fmax = config.maxForce[k];
      }
    }
  }

  // At most 13 rows are used: six linear when each limit is smaller than its margin, two for
  // twist, and five for swing and drive together. Add does not check the size, so new kinds of
  // rows must be counted here.
  Row rows_[16];
  int count_ = 0;
};

// ---- stepping -------------------------------------------------------------------------------

struct JointStepper {
  // Not owned. A joint takes itself out when it is disabled, destroyed or deleted, so no pointer
  // here outlives its joint.
  std::vector<Joint*> joints;
  PhysicsWorld* world = nullptr;
  int preId = -1, postId = -1, bodyId = -1, shutdownId = -1;

  // Never destroyed: components may outlive static destruction at exit.
  static JointStepper& Get() {
    static JointStepper* s = new JointStepper;
    return *s;
  }

  // Registers the callbacks once per world; further calls for the same world return at once.
  void Attach() {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (w == world && preId >= 0) return;
    world = w;
    preId = w->AddPreStepCallback(
        [this](float dt) {
          // Indexing with a fresh size check keeps the loop valid if a joint is added during it.
          for (size_t i = 0; i < joints.size(); ++i) joints[i]->PreStep(dt);
        },
        1);
    postId = w->AddPostStepCallback(
        [this](float) {
          // PostStep can destroy its joint, which removes it from the list, so the loop runs over
          // a copy.
          std::vector<Joint*> copy = joints;
          for (Joint* j : copy) j->PostStep();
        },
        0);
    // The constraint refers to the Bullet bodies directly and must be gone before either of them
    // is.
    bodyId = w->AddBodyListener([this](Rigidbody& rb, PhysicsWorld::BodyEvent e) {
      if (e != PhysicsWorld::BodyEvent::Removing) return;
      for (Joint* j : joints)
        if (j->constraint_ && (j->builtA_ == &rb || j->builtB_ == &rb)) j->DropConstraint();
    });
    shutdownId = w->AddShutdownListener([this] {
      for (Joint* j : joints) j->DropConstraint();
      // Forgetting the world keeps a later one at the same address from passing as already
      // attached. The joints stay listed, so the next Add hooks them up again.
      world = nullptr;
      preId = postId = bodyId = shutdownId = -1;
    });
  }

  void Add(Joint* j) {
    if (std::find(joints.begin(), joints.end(), j) == joints.end()) joints.push_back(j);
    Attach();
  }
  // Removing a joint that is not listed does nothing, so disabling, destroying and deleting may
  // each call this.
  void Remove(Joint* j) {
    joints.erase(std::remove(joints.begin(), joints.end(), j), joints.end());
  }
};

// ---- Joint ----------------------------------------------------------------------------------

Joint::Joint() = default;

// Copies the settings only. The captured pose and the constraint start empty, so a copy captures
// its own pose when it is enabled.
Joint::Joint(const Joint& o)
    : Component(o),
      connectedBody(o.connectedBody),
      anchor(o.anchor),
      connectedAnchor(o.connectedAnchor),
      autoConfigureConnectedAnchor(o.autoConfigureConnectedAnchor),
      axis(o.axis),
      breakForce(o.breakForce),
      breakTorque(o.breakTorque),
      enableCollision(o.enableCollision),
      enablePreprocessing(o.enablePreprocessing),
      massScale(o.massScale),
      connectedMassScale(o.connectedMassScale) {}

Joint::~Joint() {
  DropConstraint();
  JointStepper::Get().Remove(this);
}

Rigidbody* Joint::body() const { return GetComponent<Rigidbody>(); }

// Zero while no constraint is in the world, as the feedback has meaning only after a solve.
Vector3 Joint::currentForce() const {
  return constraint_ && inWorld_ ? FromBt(constraint_->feedback_.m_appliedForceBodyA) : Vector3(0);
}
Vector3 Joint::currentTorque() const {
  return constraint_ && inWorld_ ? FromBt(constraint_->feedback_.m_appliedTorqueBodyA) : Vector3(0);
}

void Joint::OnEnable() {
  if (gameObject()->isTemplate()) return;
  // captured_ survives OnDisable, so enabling again measures from the first pose rather than the
  // present one.
  if (!captured_ || capturedBody_ != connectedBody.get()) Capture();
  JointStepper::Get().Add(this);
}

void Joint::OnDisable() {
  DropConstraint();
  JointStepper::Get().Remove(this);
}

void Joint::OnDestroy() {
  DropConstraint();
  JointStepper::Get().Remove(this);
}

// Visits the settings, not the captured pose or the constraint.
void Joint::Fields(FieldVisitor& v) {
  v("connectedBody", connectedBody);
  v("anchor", anchor);
  v("connectedAnchor", connectedAnchor);
  v("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
  v("axis", axis);
  v("breakForce", breakForce);
  v("breakTorque", breakTorque);
  v("enableCollision", enableCollision);
  v("enablePreprocessing", enablePreprocessing);
  v("massScale", massScale);
  v("connectedMassScale", connectedMassScale);
}

// Records the joint frame from both sides in the present pose. Since both describe the same world
// rotation, twist and swing start at zero. A connectedAnchor set by hand is kept, and the joint
// then pulls the anchors together.
void Joint::Capture() {
  Transform* ta = transform();
  Rigidbody* other = connectedBody.get();
  btQuaternion j = JointRotation(axis, secondary());
  frameRotation_ = FromBt(j);
  Quaternion frameWorld = ta->rotation() * frameRotation_;
  Vector3 anchorWorld = ta->TransformPoint(anchor);
  if (other) {
    Transform* tb = other->transform();
    connectedFrame_ = glm::inverse(tb->rotation()) * frameWorld;
    if (autoConfigureConnectedAnchor) connectedAnchor = tb->InverseTransformPoint(anchorWorld);
  } else {
    connectedFrame_ = frameWorld;
    if (autoConfigureConnectedAnchor) connectedAnchor = anchorWorld;
  }
  captured_ = true;
  // Together with the two axes, this is what PreStep compares against; the pointer is not
  // followed.
  capturedBody_ = other;
  capturedAxis_ = axis;
  capturedSecondary_ = secondary();
  lastAnchor_ = anchor;
}

void Joint::DropConstraint() {
  if (!constraint_) return;
  PhysicsWorld* w = PhysicsWorld::Current();
  // The world keeps a plain pointer to the constraint, so it has to be removed there before it is
  // freed. If the world is already gone, freeing is enough.
  if (inWorld_ && w && w->world()) w->world()->removeConstraint(constraint_.get());
  inWorld_ = false;
  constraint_.reset();
  builtA_ = builtB_ = nullptr;
}

// Brings the constraint up to date for the coming step. The order matters: pose, then bodies, then
// frames and settings, and only then is a new constraint added to the world.
void Joint::PreStep(float dt) {
  if (!isActiveAndEnabled()) return;
  PhysicsWorld* w = PhysicsWorld::Current();
  Rigidbody* own = ownBody_.get();
  // Looks the body up again when the cached one is gone or sits on another object.
  if (!own || own->gameObject() != gameObject()) {
    own = body();
    ownBody_ = own;
  }
  Rigidbody* other = connectedBody.get();
  if (other == own) other = nullptr;
  if (other != capturedBody_ || axis != capturedAxis_ || secondary() != capturedSecondary_) {
    DropConstraint();
    Capture();
  } else if (autoConfigureConnectedAnchor && anchor != lastAnchor_) {
    Vector3 world = transform()->TransformPoint(anchor);
    // Only the anchor point moves; the captured rotation stays, so angles are still measured from
    // the set-up pose.
    connectedAnchor = other ? other->transform()->InverseTransformPoint(world) : world;
    lastAnchor_ = anchor;
  }
  btRigidBody* a = own && own->isActiveAndEnabled() ? own->btBody() : nullptr;
  btRigidBody* b = nullptr;
  if (other) b = other->isActiveAndEnabled() ? other->btBody() : nullptr;
  // A connected body that is set but inactive suspends the joint; it is not replaced by the world.
  // The captured pose is kept for when the body returns.
  if (!a || (other && !b)) {
    DropConstraint();
    return;
  }
  // Bullet's shared massless body stands for the world. It sits at the origin, which is why frameB
  // can be given in world space.
  if (!b) b = &btTypedConstraint::getFixedBody();
  // A Rigidbody may come with a different Bullet body than the one the constraint was built on.
  if (constraint_ && (&constraint_->getRigidBodyA() != a || &constraint_->getRigidBodyB() != b))
    DropConstraint();
  // Bullet takes the collision flag only when the constraint is added, so a change needs a new
  // one.
  if (constraint_ && collisionFlag_ != enableCollision) DropConstraint();
  if (!constraint_) {
    constraint_ = std::make_unique<JointConstraint>(*a, *b);
    builtA_ = own;
    builtB_ = other;
  }

  // Frames in the bodies' centre-of-mass frames.
  Transform* ta = transform();
  // A btTransform carries no scale, so the anchor is scaled first, then moved into the
  // centre-of-mass frame.
  btTransform localA(ToBt(frameRotation_), ToBt(anchor * ta->lossyScale()));
  constraint_->frameA = own->comFrame().inverse() * localA;
  if (other) {
    Transform* tb = other->transform();
    btTransform localB(ToBt(connectedFrame_), ToBt(connectedAnchor * tb->lossyScale()));
    constraint_->frameB = other->comFrame().inverse() * localB;
  } else {
    constraint_->frameB = btTransform(ToBt(connectedFrame_), ToBt(connectedAnchor));
  }

  Setup s;
  // Each Describe must fill the six motions, which have no default; the rest of Setup starts at
  // zero.
  Describe(s);
  JointConstraint::Config& c = constraint_->config;
  bool wake = false;
  for (int k = 0; k < 3; ++k) {
    c.linear[k] = s.linear[k];
    c.angular[k] = s.angular[k];
    // Negative values become 0, which keeps the drive's divisor positive and its impulse bounds in
    // order.
    c.spring[k] = std::max(0.0f, s.spring[k]);
    c.damper[k] = std::max(0.0f, s.damper[k]);
    c.maxForce[k] = std::max(0.0f, s.maxForce[k]);
  }
  c.linearLimit = s.linearLimit;
  c.twistLow = s.twistLow;
  c.twistHigh = s.twistHigh;
  c.swingY = s.swingY;
  c.swingZ = s.swingZ;
  btQuaternion target = ToBt(s.target).normalized();
  // A sleeping body would not follow a new target, so a change wakes it.
  if (!(target == c.target)) wake = true;
  c.target = target;

  float limit = std::min(breakForce, breakTorque);
  // Bullet compares one impulse per constraint, so the smaller limit is turned into an impulse:
  // 500 at dt = 0.02 gives 10. An infinite limit means the joint does not break.
  constraint_->setBreakingImpulseThreshold(std::isfinite(limit) ? std::max(0.0f, limit) * dt
                                                                : SIMD_INFINITY);
  if (!inWorld_ && w && w->world()) {
    w->world()->addConstraint(constraint_.get(), !enableCollision);
    collisionFlag_ = enableCollision;
    inWorld_ = true;
    wake = true;
  }
  if (wake) {
    a->activate();
    if (other) b->activate();
  }
}

// Bullet disables a constraint whose impulse passes the threshold, so a disabled one here has
// broken. It is dropped first, so it no longer acts however long the component remains.
void Joint::PostStep() {
  if (!constraint_ || !inWorld_ || constraint_->isEnabled()) return;
  DropConstraint();
  Destroy(this);
}

// ---- ConfigurableJoint ----------------------------------------------------------------------

void ConfigurableJoint::Describe(Setup& s) const {
  s.linear[0] = xMotion;
  s.linear[1] = yMotion;
  s.linear[2] = zMotion;
  s.angular[0] = angularXMotion;
  s.angular[1] = angularYMotion;
  s.angular[2] = angularZMotion;
  s.linearLimit = std::fabs(linearLimit.limit);
  // The twist bounds keep their sign, while the swing limits below are half-widths and lose it. A
  // limit of 45 becomes 0.785 rad.
  s.twistLow = std::clamp(lowAngularXLimit.limit, -180.0f, 180.0f) * Mathf::Deg2Rad;
  s.twistHigh = std::clamp(highAngularXLimit.limit, -180.0f, 180.0f) * Mathf::Deg2Rad;
  s.swingY = std::clamp(std::fabs(angularYLimit.limit), 0.0f, 180.0f) * Mathf::Deg2Rad;
  s.swingZ = std::clamp(std::fabs(angularZLimit.limit), 0.0f, 180.0f) * Mathf::Deg2Rad;
  const JointDrive* drives[3];
  if (rotationDriveMode == RotationDriveMode::Slerp) {
    // Three equal drives let BuildRows use the body's principal axes, provided no angular axis is
    // locked.
    drives[0] = drives[1] = drives[2] = &slerpDrive;
  } else {
    drives[0] = &angularXDrive;
    drives[1] = drives[2] = &angularYZDrive;
  }
  for (int k = 0; k < 3; ++k) {
    s.spring[k] = drives[k]->positionSpring;
    s.damper[k] = drives[k]->positionDamper;
    s.maxForce[k] = drives[k]->maximumForce;
  }
  // A targetRotation of 30 degrees about x makes the drive hold a twist of -30 degrees.
  s.target = glm::inverse(Quat::Normalize(targetRotation));
}

// The base settings come first. Settings that Describe does not read are visited as well.
void ConfigurableJoint::Fields(FieldVisitor& v) {
  Joint::Fields(v);
  v("secondaryAxis", secondaryAxis);
  v("xMotion", xMotion);
  v("yMotion", yMotion);
  v("zMotion", zMotion);
  v("angularXMotion", angularXMotion);
  v("angularYMotion", angularYMotion);
  v("angularZMotion", angularZMotion);
  v("linearLimit", linearLimit);
  v("lowAngularXLimit", lowAngularXLimit);
  v("highAngularXLimit", highAngularXLimit);
  v("angularYLimit", angularYLimit);
  v("angularZLimit", angularZLimit);
  v("linearLimitSpring", linearLimitSpring);
  v("angularXLimitSpring", angularXLimitSpring);
  v("angularYZLimitSpring", angularYZLimitSpring);
  v("rotationDriveMode", rotationDriveMode);
  v("slerpDrive", slerpDrive);
  v("angularXDrive", angularXDrive);
  v("angularYZDrive", angularYZDrive);
  v("targetRotation", targetRotation);
  v("xDrive", xDrive);
  v("yDrive", yDrive);
  v("zDrive", zDrive);
  v("targetPosition", targetPosition);
  v("targetVelocity", targetVelocity);
  v("targetAngularVelocity", targetAngularVelocity);
  v("configuredInWorldSpace", configuredInWorldSpace);
  v("swapBodies", swapBodies);
  v("projectionMode", projectionMode);
  v("projectionDistance", projectionDistance);
  v("projectionAngle", projectionAngle);
}

// ---- FixedJoint -----------------------------------------------------------------------------

void FixedJoint::Describe(Setup& s) const {
  for (int k = 0; k < 3; ++k) {
    s.linear[k] = ConfigurableJointMotion::Locked;
    s.angular[k] = ConfigurableJointMotion::Locked;
  }
}

}  // namespace engine
