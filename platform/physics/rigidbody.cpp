/*
 * Keeps a body's settings and queued motion on the engine side and pushes them to a Bullet body
 * for as long as the physics world holds one. Setters store the value first and then update the
 * live body if there is one, so settings made outside the world are kept. Forces and move targets
 * only accumulate here, for the world to use in its next step. Getters that depend on the mass
 * frame go through btBody(), which flushes pending compound changes first; velocity getters and
 * setters use body_ directly. Bullet's origin is the centre of mass, so poses are converted
 * through comFrame_.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_internal.h"

namespace engine {

namespace {
bool NonZero(const Vector3& v) { return v.x != 0 || v.y != 0 || v.z != 0; }
}  // namespace

// comFrame_ is allocated from the start because comFrame() dereferences it unchecked, even before
// there is a simulation body.
Rigidbody::Rigidbody() : comFrame_(std::make_unique<btTransform>(btTransform::getIdentity())) {}

// Velocities are read through the getters, so copying a live body takes Bullet's current values,
// not the stored pair. Queued forces, pending moves, colliders and interpolation poses are not
// copied and start at their defaults.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      comFrame_(std::make_unique<btTransform>(btTransform::getIdentity())),
      mass_(o.mass_),
      isKinematic_(o.isKinematic_),
      useGravity_(o.useGravity_),
      interpolation_(o.interpolation_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      constraints_(o.constraints_),
      detection_(o.detection_),
      sleepThreshold_(o.sleepThreshold_),
      customCenterOfMass_(o.customCenterOfMass_),
      customInertia_(o.customInertia_),
      centerOfMass_(o.centerOfMass_),
      inertia_(o.inertia_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

// Disabling, destroying and destruction each ask for removal, so RemoveBody has to accept a body
// that is already out. Current() may be null here, which lets a component outlive the world.
Rigidbody::~Rigidbody() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
  if (gameObject()->isTemplate()) return;
  PhysicsWorld::Get()->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

// The custom centre of mass, custom inertia and velocities are not among the visited fields. The
// visitor gets the members themselves, not the setters with their clamps and body updates.
void Rigidbody::Fields(FieldVisitor& v) {
  v("mass", mass_);
  v("drag", drag_);
  v("angularDrag", angularDrag_);
  v("useGravity", useGravity_);
  v("isKinematic", isKinematic_);
  v("constraints", constraints_);
  v("maxAngularVelocity", maxAngularVelocity_);
  v("collisionDetectionMode", detection_);
  v("interpolation", interpolation_);
  v("sleepThreshold", sleepThreshold_);
}

// ---- settings -------------------------------------------------------------------------------

// The world recomputes mass, centre and inertia before the body is next used.
void Rigidbody::MassPropertiesChanged() {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    if (body_) w->MarkCompoundDirty(this);
}

void Rigidbody::SetMass(float mass) {
  // Keeps the mass above zero, since Accumulate divides impulses by it; SetMass(0) stores 1e-7.
  mass_ = std::max(1e-7f, mass);
  MassPropertiesChanged();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (body_) {
    ApplySettingsToBody();
    // Bullet does not integrate a sleeping body, so without this one at rest would stay hanging
    // when gravity comes on.
    if (use) Wake();
  }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  PhysicsWorld* w = PhysicsWorld::Current();
  if (body_ && w) {
    // Bullet needs a body out of the world to change between kinematic and dynamic.
    Vector3 v = velocity(), av = angularVelocity();
    // The velocities are read above, before anything touches the body. The flag then has to change
    // before the two calls after it, as ApplySettingsToBody picks gravity, collision flags and
    // activation state from it.
    w->world()->removeRigidBody(body_.get());
    isKinematic_ = kinematic;
    ApplySettingsToBody();
    w->UpdateMassProperties(this);
    // With every bit set in both group and mask, Bullet's own group test turns no pair away, so
    // layers are not filtered by these arguments.
    w->world()->addRigidBody(body_.get(), btBroadphaseProxy::AllFilter,
                             btBroadphaseProxy::AllFilter);
    if (!kinematic) {
      // A body released from kinematic control carries on at the speed it had, less any frozen
      // axes.
      body_->setLinearVelocity(ToBt(MaskLinear(v)));
      body_->setAngularVelocity(ToBt(MaskAngular(av)));
      body_->activate(true);
    } else {
      body_->setLinearVelocity(btVector3(0, 0, 0));
      body_->setAngularVelocity(btVector3(0, 0, 0));
    }
  } else {
    isKinematic_ = kinematic;
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (body_) {
    ApplySettingsToBody();
    // Bullet's linear and angular factors scale what is applied from now on but leave existing
    // velocity alone, so motion along a newly frozen axis is removed here: (3, 2, 0) with
    // FreezePositionX becomes (0, 2, 0).
    body_->setLinearVelocity(ToBt(MaskLinear(FromBt(body_->getLinearVelocity()))));
    body_->setAngularVelocity(ToBt(MaskAngular(FromBt(body_->getAngularVelocity()))));
  }
  velocity_ = MaskLinear(velocity_);
  angularVelocity_ = MaskAngular(angularVelocity_);
}

// Stores the limit without rescaling the current spin; SetAngularVelocity applies it to the values
// it is given.
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  maxAngularVelocity_ = std::max(0.0f, radiansPerSecond);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  detection_ = mode;
  if (body_) ApplySettingsToBody();
}

void Rigidbody::SetSleepThreshold(float threshold) {
  // ApplySettingsToBody takes a square root of this, so it must not be negative.
  sleepThreshold_ = std::max(0.0f, threshold);
  if (body_) ApplySettingsToBody();
}

// Writes all settings at once, so any setter can call it after changing one. It reads the members
// as they stand, which is why callers assign first.
void Rigidbody::ApplySettingsToBody() {
  btRigidBody* b = body_.get();
  if (!b) return;
  PhysicsWorld* w = PhysicsWorld::Current();
  Vector3 g = w ? w->gravity() : Vector3(0, -9.81f, 0);
  b->setGravity(useGravity_ && !isKinematic_ ? ToBt(g) : btVector3(0, 0, 0));
  // Drag is ours: Bullet's damping stays off.
  b->setDamping(0, 0);
  // A factor of 0 blocks an axis and 1 leaves it free: FreezePositionX with FreezeRotationZ gives
  // linear (0, 1, 1) and angular (1, 1, 0).
  auto f = [&](RigidbodyConstraints flag) { return HasFlag(constraints_, flag) ? 0.0f : 1.0f; };
  b->setLinearFactor(btVector3(f(RigidbodyConstraints::FreezePositionX),
                               f(RigidbodyConstraints::FreezePositionY),
                               f(RigidbodyConstraints::FreezePositionZ)));
  b->setAngularFactor(btVector3(f(RigidbodyConstraints::FreezeRotationX),
                                f(RigidbodyConstraints::FreezeRotationY),
                                f(RigidbodyConstraints::FreezeRotationZ)));
  // The threshold is energy per unit mass, v * v / 2, while Bullet wants speeds, hence v = sqrt(2
  // * threshold). The default 0.005 gives 0.1, used both as m/s and as rad/s.
  float sleepSpeed = std::sqrt(2.0f * sleepThreshold_);
  b->setSleepingThresholds(sleepSpeed, sleepSpeed);
  int flags = b->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (isKinematic_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet's ordinary setActivationState refuses to leave DISABLE_DEACTIVATION, so the state is
    // forced. The check keeps a settings change from waking a dynamic body that is asleep.
    if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
  }
  b->setCollisionFlags(flags);
  // Needs the compound's box, so without a compound continuous detection stays off until the
  // settings are applied again.
  if (detection_ != CollisionDetectionMode::Discrete && compound_) {
    btVector3 mn, mx;
    compound_->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 d = mx - mn;
    // The thinnest side sets the scale, as that is what tunnels first. A box of 1 x 0.2 x 2 gets
    // radius and threshold 0.08: the sphere fits within its thickness, and Bullet sweeps it only
    // in steps that move further than that. The floor of 0.01 keeps a flat shape from getting a
    // zero threshold, which would switch the sweep off.
    float smallest = std::max(0.01f, std::min(d.x(), std::min(d.y(), d.z())));
    b->setCcdSweptSphereRadius(0.4f * smallest);
    b->setCcdMotionThreshold(0.4f * smallest);
  } else {
    b->setCcdMotionThreshold(0);
    b->setCcdSweptSphereRadius(0);
  }
}

// ---- masks ----------------------------------------------------------------------------------

Vector3 Rigidbody::MaskLinear(const Vector3& v) const {
  Vector3 r = v;
  if (HasFlag(constraints_, RigidbodyConstraints::FreezePositionX)) r.x = 0;
  if (HasFlag(constraints_, RigidbodyConstraints::FreezePositionY)) r.y = 0;
  if (HasFlag(constraints_, RigidbodyConstraints::FreezePositionZ)) r.z = 0;
  return r;
}

Vector3 Rigidbody::MaskAngular(const Vector3& w) const {
  Vector3 r = w;
  if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationX)) r.x = 0;
  if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationY)) r.y = 0;
  if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationZ)) r.z = 0;
  return r;
}

void Rigidbody::Wake() {
  // Also restarts Bullet's deactivation timer, so a body that is pushed repeatedly does not doze
  // off. Kinematic bodies are left out as their deactivation is already disabled.
  if (body_ && !isKinematic_) body_->activate(true);
}

// ---- velocities -----------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const {
  // While a body exists its value is the true one; velocity_ holds only the last value set and
  // does not follow the simulation.
  return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (isKinematic_) return;
  Vector3 m = MaskLinear(v);
  velocity_ = m;
  if (body_) {
    body_->setLinearVelocity(ToBt(m));
    Wake();
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (isKinematic_) return;
  Vector3 m = MaskAngular(w);
  float len = glm::length(m);
  // Scales the whole vector, so the spin axis is kept. Masking comes first so that frozen axes
  // don't use up the limit: (6, 8, 0) with X frozen and a limit of 7 gives (0, 7, 0).
  if (len > maxAngularVelocity_ && len > 0) m *= maxAngularVelocity_ / len;
  angularVelocity_ = m;
  if (body_) {
    body_->setAngularVelocity(ToBt(m));
    Wake();
  }
}

// ---- mass frame -----------------------------------------------------------------------------

Vector3 Rigidbody::centerOfMass() const {
  if (customCenterOfMass_ && !body_) return centerOfMass_;
  // Called for its flush, which brings comFrame_ up to date before it is read below.
  btBody();
  Vector3 s = transform()->lossyScale();
  Vector3 o = FromBt(comFrame_->getOrigin());
  // comFrame_ is in world units, so the scale is divided out to get a local point: an offset of 1
  // under a scale of 2 is 0.5. An axis scaled to zero gives 0 instead of infinity.
  auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
  return Vector3(div(o.x, s.x), div(o.y, s.y), div(o.z, s.z));
}

void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
  customCenterOfMass_ = true;
  centerOfMass_ = localPoint;
  MassPropertiesChanged();
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_ = false;
  MassPropertiesChanged();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = btBody()) return FromBt(b->getWorldTransform().getOrigin());
  return transform()->TransformPoint(customCenterOfMass_ ? centerOfMass_ : Vector3(0));
}

Vector3 Rigidbody::inertiaTensor() const {
  btBody();
  return customInertia_ ? inertia_ : autoInertia_;
}

void Rigidbody::SetInertiaTensor(const Vector3& principalMoments) {
  customInertia_ = true;
  inertia_ = glm::max(principalMoments, Vector3(0));
  MassPropertiesChanged();
}

void Rigidbody::ResetInertiaTensor() {
  customInertia_ = false;
  MassPropertiesChanged();
}

Quaternion Rigidbody::inertiaTensorRotation() const {
  btBody();
  return inertiaRotation_;
}

// Const getters come through here, yet a flush may rebuild mass data, hence the const_cast. The
// pointer stays owned by body_, so callers must not keep it past the body's removal.
btRigidBody* Rigidbody::btBody() const {
  if (!body_) return nullptr;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->FlushBody(const_cast<Rigidbody*>(this));
  return body_.get();
}

// ---- pose -----------------------------------------------------------------------------------

Vector3 Rigidbody::position() const {
  btRigidBody* b = btBody();
  if (!b) return transform()->position();
  // Undoes bodyPose = transformPose * comFrame. With no rotation, a centre of mass at (5, 3, 0)
  // and an offset of (0, 1, 0) give a position of (5, 2, 0).
  btTransform t = b->getWorldTransform() * comFrame_->inverse();
  return FromBt(t.getOrigin());
}

Quaternion Rigidbody::rotation() const {
  btRigidBody* b = btBody();
  if (!b) return transform()->rotation();
  btTransform t = b->getWorldTransform() * comFrame_->inverse();
  return FromBt(t.getRotation());
}

void Rigidbody::SetPosition(const Vector3& p) {
  // The transform is written first and the sync carries it to the body; position() reads the body,
  // so without the sync it would still return the old place.
  transform()->SetPosition(p);
  if (PhysicsWorld* w = PhysicsWorld::Current())
    if (body_) w->SyncTransforms();
}

void Rigidbody::SetRotation(const Quaternion& q) {
  transform()->SetRotation(q);
  if (PhysicsWorld* w = PhysicsWorld::Current())
    if (body_) w->SyncTransforms();
}

void Rigidbody::MovePosition(const Vector3& p) {
  // Only records the target; a later call before the step replaces it. Position and rotation have
  // separate flags, so either can be moved alone.
  hasMovePosition_ = true;
  movePosition_ = p;
  Wake();
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  hasMoveRotation_ = true;
  moveRotation_ = glm::normalize(q);
  Wake();
}

// ---- forces ---------------------------------------------------------------------------------

void Rigidbody::Accumulate(Vector3& forceSlot, Vector3& impulseSlot, const Vector3& value,
                           ForceMode mode, bool linear) {
  // A zero value returns before Wake(), so code that adds zero force every frame does not keep a
  // body awake.
  if (!NonZero(value) || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      forceSlot += value;
      break;
    // A linear acceleration becomes a force through the mass, but an angular one would need the
    // inertia tensor, so it has its own accumulator.
    case ForceMode::Acceleration:
      if (linear)
        forceSlot += value * mass_;
      else
        angularAccel_ += value;
      break;
    // A linear impulse is turned into a velocity change at once, with the mass of this moment: 10
    // N s on 2 kg adds 5 m/s. impulseSlot is therefore written only for torques.
    case ForceMode::Impulse:
      if (linear)
        deltaV_ += value / mass_;
      else
        impulseSlot += value;
      break;
    case ForceMode::VelocityChange:
      if (linear)
        deltaV_ += value;
      else
        deltaW_ += value;
      break;
  }
  Wake();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  Accumulate(force_, deltaV_, force, mode, true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  Accumulate(torque_, angularImpulse_, torque, mode, false);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
  AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
  if (!NonZero(force) || isKinematic_) return;
  // Mass-free modes at a point act as the force or impulse that gives the centre that change.
  Vector3 f = force;
  // The mode changes along with the value so that the torque below is in matching units: 3 m/s^2
  // on 2 kg becomes a force of 6 N, and its torque is in N m.
  if (mode == ForceMode::Acceleration) {
    f *= mass_;
    mode = ForceMode::Force;
  } else if (mode == ForceMode::VelocityChange) {
    f *= mass_;
    mode = ForceMode::Impulse;
  }
  AddForce(f, mode);
  // A force of (0, 0, 10) applied at arm (1, 0, 0) gives a torque of (0, -10, 0). A force through
  // the centre gives zero, which Accumulate drops.
  Vector3 arm = worldPoint - worldCenterOfMass();
  AddTorque(glm::cross(arm, f), mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  if (btRigidBody* b = btBody()) {
    // Bullet's linear velocity is that of the centre of mass, so the arm starts there: spin (0, 2,
    // 0) with arm (1, 0, 0) adds (0, 0, -2).
    Vector3 arm = worldPoint - FromBt(b->getWorldTransform().getOrigin());
    return FromBt(b->getLinearVelocity()) + glm::cross(FromBt(b->getAngularVelocity()), arm);
  }
  return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
  return GetPointVelocity(transform()->TransformPoint(localPoint));
}

// ---- sleep ----------------------------------------------------------------------------------

void Rigidbody::Sleep() {
  if (!body_ || isKinematic_) return;
  // Velocities are cleared first, or the body would resume its old motion when woken.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() { Wake(); }

bool Rigidbody::IsSleeping() const {
  // Only a body fully put to sleep counts; one Bullet merely marks as ready to sleep is still
  // awake, and outside the world the answer is false.
  return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
