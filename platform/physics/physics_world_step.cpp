// One step: pending shape changes and transform writes reach the simulation, accumulated forces
// become velocities, Bullet steps once, poses go back to the transforms, contacts are told.
#include <algorithm>

#include "platform/math/quaternion_math.h"
#include "platform/physics/physics_world_internal.h"

namespace engine {

using namespace physics_internal;

// ---- sync -----------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  if (tornDown_) return;
  Flush();
}

void PhysicsWorld::SyncBody(Rigidbody* rb) {
  btRigidBody* b = rb->body_.get();
  btTransform pose = PoseOf(rb->transform()) * *rb->comFrame_;
  b->setWorldTransform(pose);
  b->setInterpolationWorldTransform(pose);
  b->updateInertiaTensor();
  UpdateAabb(b);
  rb->Wake();
  rb->syncedVersion_ = rb->transform()->version();
  // Placed, not moved: nothing to interpolate across.
  rb->posesValid_ = false;
}

void PhysicsWorld::Flush() {
  if (!pending_.empty()) {
    std::vector<Collider*> pending(pending_.begin(), pending_.end());
    std::sort(pending.begin(), pending.end(), [](const Collider* a, const Collider* b) {
      return a->GetInstanceID() < b->GetInstanceID();
    });
    pending_.clear();
    for (Collider* c : pending)
      if (c->IsAlive() && c->isActiveAndEnabled()) AddCollider(c);
  }
  if (!changed_.empty()) SyncChanged();
  if (!dirtyCompounds_.empty()) {
    std::vector<Rigidbody*> dirty(dirtyCompounds_.begin(), dirtyCompounds_.end());
    for (Rigidbody* rb : dirty) UpdateMassProperties(rb);
  }
}

void PhysicsWorld::SyncChanged() {
  // Changes reported from here on wait for the next sync.
  changedScratch_.swap(changed_);
  movedColliders_.clear();
  movedBodies_.clear();
  for (Transform* t : changedScratch_) {
    t->TakeChange();
    auto it = watched_.find(t);
    if (it == watched_.end()) continue;
    movedColliders_.insert(movedColliders_.end(), it->second.colliders.begin(),
                           it->second.colliders.end());
    movedBodies_.insert(movedBodies_.end(), it->second.bodies.begin(), it->second.bodies.end());
  }
  changedScratch_.clear();
  // In table order, as a pass over every collider and then every body would meet them.
  std::sort(movedColliders_.begin(), movedColliders_.end(),
            [](const Collider* a, const Collider* b) { return a->slot_ < b->slot_; });
  std::sort(movedBodies_.begin(), movedBodies_.end(),
            [](const Rigidbody* a, const Rigidbody* b) { return a->slot_ < b->slot_; });
  for (Collider* c : movedColliders_)
    if (c->inWorld()) SyncCollider(c);
  for (Rigidbody* rb : movedBodies_)
    if (rb->body_) SyncBodyMove(rb);
}

void PhysicsWorld::SyncCollider(Collider* c) {
  Transform* t = c->transform();
  if (t->parent() != c->resolvedParent_) {
    // Moved to another parent: it may belong to another body now.
    RemoveCollider(c);
    AddCollider(c);
    return;
  }
  int layer = LayerOf(c);
  if (layer != c->builtLayer_) {
    c->builtLayer_ = layer;
    c->shape_->setUserIndex(layer);
    if (c->body_ && !c->object_) UpdateLayerBits(c->body_);
    RefreshPairs(c->collisionObject());
  }
  if (t->version() == c->syncedVersion_) return;
  c->syncedVersion_ = t->version();
  if (!NearScale(t->lossyScale(), c->builtScale_)) {
    RebuildColliderShape(c);
    return;
  }
  if (c->object_) {
    PlaceOwnObject(c);
  } else if (Rigidbody* rb = c->body_) {
    if (c->gameObject() == rb->gameObject()) return;
    btTransform now = *rb->comFrame_ * rb->compound_->getChildTransform(c->childIndex_);
    if (!NearPose(now, RelativePose(rb, c))) dirtyCompounds_.insert(rb);
  }
}

void PhysicsWorld::SyncBodyMove(Rigidbody* rb) {
  if (rb->transform()->version() != rb->syncedVersion_) SyncBody(rb);
  int depth = 0;
  for (Transform* t = rb->transform()->parent(); t; t = t->parent()) ++depth;
  if (depth != rb->depth_) {
    rb->depth_ = depth;
    bodiesSorted_ = false;
  }
}

// ---- watching -------------------------------------------------------------------------------

void PhysicsWorld::TransformChanged(Transform* t) { changed_.push_back(t); }

void PhysicsWorld::TransformGone(Transform* t) {
  std::erase(changed_, t);
  auto it = watched_.find(t);
  if (it == watched_.end()) return;
  for (Collider* c : it->second.colliders) c->watched_ = nullptr;
  for (Rigidbody* rb : it->second.bodies) rb->watched_ = nullptr;
  watched_.erase(it);
}

template <class User>
void PhysicsWorld::WatchUser(User* user, std::vector<User*> Watched::*users) {
  Transform* t = user->transform();
  user->watched_ = t;
  (watched_[t].*users).push_back(user);
  t->AddWatch();
}

template <class User>
void PhysicsWorld::UnwatchUser(User* user, std::vector<User*> Watched::*users) {
  Transform* t = user->watched_;
  if (!t) return;
  user->watched_ = nullptr;
  t->RemoveWatch();
  auto it = watched_.find(t);
  if (it == watched_.end()) return;
  std::erase(it->second.*users, user);
  if (it->second.colliders.empty() && it->second.bodies.empty()) watched_.erase(it);
}

void PhysicsWorld::Watch(Collider* c) { WatchUser(c, &Watched::colliders); }
void PhysicsWorld::Unwatch(Collider* c) { UnwatchUser(c, &Watched::colliders); }
void PhysicsWorld::Watch(Rigidbody* rb) { WatchUser(rb, &Watched::bodies); }
void PhysicsWorld::Unwatch(Rigidbody* rb) { UnwatchUser(rb, &Watched::bodies); }

void PhysicsWorld::DropWatches() {
  for (auto& [t, users] : watched_) {
    auto* mut = const_cast<Transform*>(t);
    for (size_t i = 0; i < users.colliders.size() + users.bodies.size(); ++i) mut->RemoveWatch();
    for (Collider* c : users.colliders) c->watched_ = nullptr;
    for (Rigidbody* rb : users.bodies) rb->watched_ = nullptr;
  }
  for (Transform* t : changed_) t->TakeChange();
  watched_.clear();
  changed_.clear();
}

// ---- step -----------------------------------------------------------------------------------

void PhysicsWorld::ApplyAccumulated(Rigidbody* rb, float dt) {
  btRigidBody* b = rb->body_.get();
  auto clear = [rb] {
    rb->force_ = rb->torque_ = rb->angularAccel_ = Vector3(0);
    rb->deltaV_ = rb->angularImpulse_ = rb->deltaW_ = Vector3(0);
    rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
  };
  if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
    btTransform current = b->getWorldTransform() * rb->comFrame_->inverse();
    btTransform target = current;
    if (rb->hasMovePosition_) target.setOrigin(ToBt(rb->movePosition_));
    if (rb->hasMoveRotation_) target.setRotation(ToBt(rb->moveRotation_));
    btTransform pose = target * *rb->comFrame_;
    b->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose: Bullet derives its velocity from it.
    if (!rb->isKinematic_) b->setInterpolationWorldTransform(pose);
    b->updateInertiaTensor();
    UpdateAabb(b);
    rb->movedThisStep_ = true;
  }
  if (rb->isKinematic_) {
    clear();
    return;
  }
  // A sleeper woken inside the step starts from here too.
  rb->stepStart_ = FromBt(b->getWorldTransform().getOrigin());
  bool pushed = rb->force_ != Vector3(0) || rb->torque_ != Vector3(0) ||
                rb->angularAccel_ != Vector3(0) || rb->deltaV_ != Vector3(0) ||
                rb->angularImpulse_ != Vector3(0) || rb->deltaW_ != Vector3(0);
  if (pushed) b->activate(true);
  if (!b->isActive()) {
    clear();
    rb->preVelocity_ = Vector3(0);
    return;
  }
  Vector3 v = FromBt(b->getLinearVelocity());
  Vector3 w = FromBt(b->getAngularVelocity());
  if (pushed) {
    v += rb->force_ * (dt / rb->mass_) + rb->deltaV_;
    b->updateInertiaTensor();
    const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
    w += FromBt(invI * ToBt(rb->torque_ * dt + rb->angularImpulse_)) + rb->angularAccel_ * dt +
         rb->deltaW_;
  }
  v *= std::clamp(1.0f - rb->drag_ * dt, 0.0f, 1.0f);
  w *= std::clamp(1.0f - rb->angularDrag_ * dt, 0.0f, 1.0f);
  float speed = glm::length(w);
  if (speed > rb->maxAngularVelocity_ && speed > 0) w *= rb->maxAngularVelocity_ / speed;
  v = rb->MaskLinear(v);
  w = rb->MaskAngular(w);
  b->setLinearVelocity(ToBt(v));
  b->setAngularVelocity(ToBt(w));
  rb->preVelocity_ = v;
  clear();
}

void PhysicsWorld::OnPhysicsStep(float dt) {
  if (tornDown_ || dt <= 0) return;
  inStep_ = true;
  Flush();
  if (!preCallbacks_.empty()) {
    auto callbacks = preCallbacks_;
    for (auto& e : callbacks) e.fn(dt);
    Flush();
  }
  for (size_t i = 0; i < bodies_.size(); ++i) ApplyAccumulated(bodies_[i], dt);
  bt_->world->stepSimulation(dt, 0, dt);
  for (Rigidbody* rb : bodies_) {
    btRigidBody* b = rb->body_.get();
    if (rb->isKinematic_) {
      rb->preVelocity_ = FromBt(b->getLinearVelocity());
      continue;
    }
    // The solver may have spun it up past the limit.
    btVector3 w = b->getAngularVelocity();
    float speed = w.length();
    if (speed > rb->maxAngularVelocity_ && speed > 0)
      b->setAngularVelocity(w * (rb->maxAngularVelocity_ / speed));
  }
  WriteBack();
  if (!postCallbacks_.empty()) {
    auto callbacks = postCallbacks_;
    for (auto& e : callbacks) e.fn(dt);
  }
  CollectAndDispatch();
  inStep_ = false;
}

void PhysicsWorld::WriteBack() {
  inWriteBack_ = true;
  if (!bodiesSorted_) {
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = static_cast<int>(i);
    bodiesSorted_ = true;
  }
  for (Rigidbody* rb : bodies_) {
    btRigidBody* b = rb->body_.get();
    Transform* t = rb->transform();
    // Written by an ancestor body this step.
    bool carried = t->version() != rb->syncedVersion_;
    bool write;
    if (rb->isKinematic_) {
      write = rb->movedThisStep_;
      if (!write && carried) {
        SyncBody(rb);
        rb->syncedVersion_ = t->version();
      }
    } else {
      write = b->isActive() || carried || rb->movedThisStep_;
    }
    rb->movedThisStep_ = false;
    if (write) {
      btTransform pose = b->getWorldTransform() * rb->comFrame_->inverse();
      t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    }
    if (rb->interpolation_ != RigidbodyInterpolation::None) {
      // A root's world pose is its local one, exactly: read so, it leaves the world matrix to
      // whoever needs it, and the interpolation usually moves the body again first.
      const bool root = t->parent() == nullptr;
      const Vector3 p = root ? t->localPosition() : t->position();
      const Quaternion q = root ? t->localRotation() : t->rotation();
      rb->prevPosition_ = rb->posesValid_ ? rb->lastPosition_ : p;
      rb->prevRotation_ = rb->posesValid_ ? rb->lastRotation_ : q;
      rb->lastPosition_ = p;
      rb->lastRotation_ = q;
      rb->posesValid_ = true;
    }
    rb->syncedVersion_ = t->version();
    for (Collider* c : rb->colliders_) c->syncedVersion_ = c->transform()->version();
  }
  inWriteBack_ = false;
  PlaceMovedRiders();
}

void PhysicsWorld::PlaceMovedRiders() {
  // Triggers riding on bodies follow them now, so the next step sees them in place; whatever
  // else changed waits for the next sync.
  movedColliders_.clear();
  for (Transform* t : changed_) {
    auto it = watched_.find(t);
    if (it == watched_.end()) continue;
    for (Collider* c : it->second.colliders)
      if (c->object_ && c->body_ && c->transform()->version() != c->syncedVersion_)
        movedColliders_.push_back(c);
  }
  std::sort(movedColliders_.begin(), movedColliders_.end(),
            [](const Collider* a, const Collider* b) { return a->slot_ < b->slot_; });
  for (Collider* c : movedColliders_) {
    c->syncedVersion_ = c->transform()->version();
    PlaceOwnObject(c);
  }
}

void PhysicsWorld::OnAfterFixedSteps(float alpha) {
  if (tornDown_) return;
  for (Rigidbody* rb : bodies_) {
    if (rb->interpolation_ == RigidbodyInterpolation::None || !rb->posesValid_) continue;
    Transform* t = rb->transform();
    // Moved by the game since the step: that pose stands.
    if (t->version() != rb->syncedVersion_) continue;
    t->SetPositionAndRotation(glm::mix(rb->prevPosition_, rb->lastPosition_, alpha),
                              Quat::Slerp(rb->prevRotation_, rb->lastRotation_, alpha));
    // Shown, not moved: the next step starts from the simulated pose, not this one.
    rb->syncedVersion_ = t->version();
    for (Collider* c : rb->colliders_) c->syncedVersion_ = c->transform()->version();
  }
}

// Bullet's own continuous detection skips compound shapes, which every body has: this one
// sweeps the body's inner sphere along the step's motion instead.
struct PhysicsWorld::Callbacks::SweptSphere : btCollisionWorld::ClosestConvexResultCallback {
  const PhysicsWorld* w;
  btCollisionObject* me;
  SweptSphere(const PhysicsWorld* world, btCollisionObject* self, const btVector3& from,
              const btVector3& to)
      : ClosestConvexResultCallback(from, to), w(world), me(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (other == me || !other->hasContactResponse()) return false;
    if (Ours(other) && !w->ObjectsMayPair(me, other)) return false;
    // Already touching: the solver has it.
    btBroadphasePair* pair =
        w->bt_->world->getPairCache()->findPair(me->getBroadphaseHandle(), proxy);
    if (pair && pair->m_algorithm) {
      btManifoldArray manifolds;
      pair->m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return false;
    }
    return true;
  }
};

void PhysicsWorld::Callbacks::AfterTick(btDynamicsWorld* world, btScalar) {
  static_cast<PhysicsWorld*>(world->getWorldUserInfo())->ClampFastMotion();
}

void PhysicsWorld::ClampFastMotion() {
  for (Rigidbody* rb : bodies_) {
    if (rb->detection_ == CollisionDetectionMode::Discrete || rb->isKinematic_) continue;
    btRigidBody* b = rb->body_.get();
    float radius = b->getCcdSweptSphereRadius();
    if (!b->isActive() || radius <= 0) continue;
    btVector3 from = ToBt(rb->stepStart_);
    btVector3 to = b->getWorldTransform().getOrigin();
    if ((to - from).length2() <= b->getCcdSquareMotionThreshold()) continue;
    btSphereShape sphere(radius);
    Callbacks::SweptSphere cb(this, b, from, to);
    bt_->world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), cb, 0);
    if (!cb.hasHit()) continue;
    btTransform pose = b->getWorldTransform();
    pose.setOrigin(from.lerp(to, cb.m_closestHitFraction));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    UpdateAabb(b);
  }
}

}  // namespace engine
