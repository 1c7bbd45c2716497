// Registration: colliders become children of their body's compound shape (shifted into the
// body's centre-of-mass frame) or objects of their own (static colliders, triggers); mass,
// centre of mass and inertia follow from the children.
#include <algorithm>

#include "platform/physics/physics_world_internal.h"

namespace engine {

using namespace physics_internal;

// ---- registration ---------------------------------------------------------------------------

int PhysicsWorld::SlotFor(Collider* c) {
  // Freed slots are handed out again, latest first, so a slot number can name another collider
  // later. StillThere therefore compares the pointer as well as the slot.
  if (!freeSlots_.empty()) {
    int s = freeSlots_.back();
    freeSlots_.pop_back();
    colliders_[static_cast<size_t>(s)] = c;
    return s;
  }
  colliders_.push_back(c);
  return static_cast<int>(colliders_.size()) - 1;
}

// The search starts at the collider's own object and climbs, so the nearest registered body wins.
// A Rigidbody without a Bullet body is passed over and the search goes on above it.
Rigidbody* PhysicsWorld::ResolveBody(const Collider* c) const {
  for (Transform* t = c->transform(); t; t = t->parent())
    for (auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_) return rb;
  return nullptr;
}

// Gives the shape's pose in the frame of the body's transform, not its centre-of-mass frame;
// callers apply the inverse of comFrame_ themselves. On the same object both poses cancel, which
// leaves the offset alone.
btTransform PhysicsWorld::RelativePose(const Rigidbody* rb, const Collider* c) const {
  if (c->gameObject() == rb->gameObject()) return *c->offset_;
  return PoseOf(rb->transform()).inverseTimes(PoseOf(c->transform())) * *c->offset_;
}

// The old shape is freed only when this returns, so callers must already have taken it out of its
// compound or collision object. An empty shape stands in when nothing could be built, which lets
// the code after it use shape_ without a null test.
void PhysicsWorld::RebuildShape(Collider* c) {
  ++shapeBuilds_;
  std::unique_ptr<btCollisionShape> old = std::move(c->shape_);
  Vector3 scale = c->transform()->lossyScale();
  btTransform offset = btTransform::getIdentity();
  c->shape_ = c->BuildShape(scale, offset);
  if (!c->shape_) c->shape_ = std::make_unique<btEmptyShape>();
  *c->offset_ = offset;
  c->shape_->setUserPointer(c);
  c->shape_->setUserIndex(c->inWorld() ? c->builtLayer_ : -1);
  c->builtScale_ = scale;
  c->shapeDirty_ = false;
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (tornDown_ || !c || c->inWorld() || !c->hasShape()) return;
  pending_.erase(c);
  // Scale is baked into the shape, so one kept from an earlier registration is reused only while
  // the transform's scale still matches the one it was built with.
  if (!c->shape_ || c->shapeDirty_ || !NearScale(c->transform()->lossyScale(), c->builtScale_))
    RebuildShape(c);
  c->slot_ = SlotFor(c);
  c->resolvedParent_ = c->transform()->parent();
  c->builtLayer_ = LayerOf(c);
  c->shape_->setUserIndex(c->builtLayer_);
  c->syncedVersion_ = c->transform()->version();
  Watch(c);
  Rigidbody* rb = ResolveBody(c);
  if (rb && !c->isTrigger_) {
    c->body_ = rb;
    if (auto* m = dynamic_cast<MeshCollider*>(c); m && !m->convex() && !rb->isKinematic())
      Log::Warning("MeshCollider '" + c->GetName() +
                   "': a concave mesh on a non-kinematic body gets no inertia");
    AttachChild(rb, c);
  } else {
    // A trigger below a body remembers the body but keeps an object of its own. Having both
    // object_ and body_ set is what marks a rider, and RemoveCollider counts riders_ down by the
    // same test.
    c->body_ = rb;
    InsertOwnObject(c);
    if (rb) ++riders_;
  }
}

void PhysicsWorld::AttachChild(Rigidbody* rb, Collider* c) {
  btCompoundShape* cs = rb->compound_.get();
  // The placeholder leaves when the first real collider arrives. Reindex skips it because it has
  // no user pointer, so an empty colliders_ means that the placeholder is the only child.
  if (rb->colliders_.empty() && cs->getNumChildShapes() > 0) cs->removeChildShape(rb->empty_.get());
  cs->addChildShape(rb->comFrame_->inverse() * RelativePose(rb, c), c->shape_.get());
  Reindex(rb);
  CleanPairs(rb->body_.get());
  UpdateLayerBits(rb);
  // The child was placed with the present centre-of-mass frame. Mass, inertia and the frame itself
  // are recomputed once later, however many children change before then.
  dirtyCompounds_.insert(rb);
}

void PhysicsWorld::DetachChild(Rigidbody* rb, Collider* c) {
  btCompoundShape* cs = rb->compound_.get();
  cs->removeChildShape(c->shape_.get());
  if (cs->getNumChildShapes() == 0) cs->addChildShape(btTransform::getIdentity(), rb->empty_.get());
  Reindex(rb);
  CleanPairs(rb->body_.get());
  UpdateLayerBits(rb);
  dirtyCompounds_.insert(rb);
}

// Bullet fills the gap of a removed child with the last one, so indices must be read again after
// each change. With children A, B, C, removing A leaves C, B, and C's index goes from 2 to 0.
void PhysicsWorld::Reindex(Rigidbody* rb) {
  rb->colliders_.clear();
  btCompoundShape* cs = rb->compound_.get();
  for (int i = 0; i < cs->getNumChildShapes(); ++i)
    if (auto* c = static_cast<Collider*>(cs->getChildShape(i)->getUserPointer())) {
      c->childIndex_ = i;
      rb->colliders_.push_back(c);
    }
}

void PhysicsWorld::InsertOwnObject(Collider* c) {
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c->shape_.get());
  obj->setUserPointer(c);
  obj->setUserIndex(kOwnObject);
  // The custom material flag makes Bullet call the contact-added hook for this object. Without
  // contact response a trigger still gets contact points, which the event code needs, but pushes
  // nothing.
  int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  btTransform pose = PoseOf(c->transform()) * *c->offset_;
  obj->setWorldTransform(pose);
  obj->setInterpolationWorldTransform(pose);
  c->object_ = std::move(obj);
  bt_->world->addCollisionObject(c->object_.get(), btBroadphaseProxy::AllFilter,
                                 btBroadphaseProxy::AllFilter);
  // Bullet skips a pair when neither object is active. Objects that can move are kept awake so
  // that they still meet sleeping ones; the rest start asleep. body_ must be set before this
  // point.
  bool mover = c->body_ || c->movesKinematically();
  c->object_->forceActivationState(mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  UpdateAabb(c->object_.get());
}

void PhysicsWorld::RemoveOwnObject(Collider* c) {
  if (!c->object_) return;
  // What was read from the object may no longer be read.
  ++shapeBuilds_;
  bt_->world->removeCollisionObject(c->object_.get());
  c->object_.reset();
}

void PhysicsWorld::PlaceOwnObject(Collider* c) {
  btCollisionObject* o = c->object_.get();
  btTransform pose = PoseOf(c->transform()) * *c->offset_;
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  UpdateAabb(o);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (tornDown_ || !c) return;
  pending_.erase(c);
  // Remembered pairs hold raw pointers that the next dispatch reads, so they go before the
  // collider can be destroyed. As a result, removal brings no Exit callback for them.
  DropPairsOf(c);
  if (!c->inWorld()) return;
  // Must run before object_ and body_ are cleared below, since both are needed to recognise a
  // rider.
  if (c->object_ && c->body_) --riders_;
  c->shape_->setUserIndex(-1);
  Unwatch(c);
  if (c->object_) {
    RemoveOwnObject(c);
  } else if (c->body_ && c->body_->compound_) {
    DetachChild(c->body_, c);
  }
  c->body_ = nullptr;
  c->childIndex_ = -1;
  colliders_[static_cast<size_t>(c->slot_)] = nullptr;
  freeSlots_.push_back(c->slot_);
  c->slot_ = -1;
}

// Outside the world the shape is only marked, and AddCollider builds it later. Inside, the slot,
// the watch and the remembered pairs are kept, so a contact that lasts through the rebuild goes on
// as Stay instead of starting with a new Enter.
void PhysicsWorld::RebuildColliderShape(Collider* c) {
  if (tornDown_ || !c->inWorld()) {
    c->shapeDirty_ = true;
    return;
  }
  if (c->object_) {
    bt_->world->removeCollisionObject(c->object_.get());
    c->object_.reset();
    RebuildShape(c);
    InsertOwnObject(c);
  } else if (Rigidbody* rb = c->body_) {
    rb->compound_->removeChildShape(c->shape_.get());
    RebuildShape(c);
    rb->compound_->addChildShape(rb->comFrame_->inverse() * RelativePose(rb, c), c->shape_.get());
    Reindex(rb);
    CleanPairs(rb->body_.get());
    dirtyCompounds_.insert(rb);
  }
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (tornDown_ || !rb || rb->body_) return;
  rb->compound_ = std::make_unique<btCompoundShape>(true, 4);
  rb->empty_ = std::make_unique<btEmptyShape>();
  rb->compound_->addChildShape(btTransform::getIdentity(), rb->empty_.get());
  *rb->comFrame_ = btTransform::getIdentity();
  btRigidBody::btRigidBodyConstructionInfo ci(rb->mass_, nullptr, rb->compound_.get(),
                                              btVector3(1, 1, 1));
  ci.m_linearDamping = 0;
  ci.m_angularDamping = 0;
  ci.m_startWorldTransform = PoseOf(rb->transform());
  rb->body_ = std::make_unique<btRigidBody>(ci);
  btRigidBody* b = rb->body_.get();
  b->setUserPointer(rb);
  b->setUserIndex(kBodyObject);
  // Our own gravity per body, and no gyroscopic term (frozen axes must stay frozen).
  b->setFlags(BT_DISABLE_WORLD_GRAVITY);
  rb->ApplySettingsToBody();
  bt_->world->addRigidBody(b, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  rb->slot_ = static_cast<int>(bodies_.size());
  bodies_.push_back(rb);
  bodiesSorted_ = false;
  rb->syncedVersion_ = rb->transform()->version();
  Watch(rb);

  // Colliders below now belong to this body.
  std::vector<Collider*> below;
  // This must come after body_ is set, because ResolveBody sees registered bodies only. Colliders
  // waiting in pending_ are taken along; those nearer to another body are left with it.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
    if ((c->inWorld() || pending_.count(c)) && ResolveBody(c) == rb) below.push_back(c);
  for (Collider* c : below) {
    RemoveCollider(c);
    AddCollider(c);
  }
  // Settles the frame and mass now, so the velocities below and the Added listeners meet a
  // finished body.
  UpdateMassProperties(rb);
  if (!rb->isKinematic_) {
    b->setLinearVelocity(ToBt(rb->MaskLinear(rb->velocity_)));
    b->setAngularVelocity(ToBt(rb->MaskAngular(rb->angularVelocity_)));
  }
  RaiseBody(*rb, BodyEvent::Added);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  if (tornDown_ || !rb || !rb->body_) return;
  RaiseBody(*rb, BodyEvent::Removing);
  // A listener may have removed the body during the event, so it is tested again.
  if (!rb->body_) return;
  btRigidBody* b = rb->body_.get();
  // Constraints left on the body would outlive it in Bullet.
  while (b->getNumConstraintRefs() > 0) bt_->world->removeConstraint(b->getConstraintRef(0));
  std::vector<Collider*> riders;
  for (Collider* c : colliders_)
    if (c && c->body_ == rb) riders.push_back(c);
  for (Collider* c : riders) {
    // RemoveCollider also erases from pending_, so the insert has to follow it.
    RemoveCollider(c);
    // Back as static colliders (or on a parent's body) at the next sync, if still enabled.
    pending_.insert(c);
  }
  // Read back while the Bullet body still exists; AddBody starts from these values if the
  // component is registered again.
  rb->velocity_ = FromBt(b->getLinearVelocity());
  rb->angularVelocity_ = FromBt(b->getAngularVelocity());
  bt_->world->removeRigidBody(b);
  rb->body_.reset();
  rb->compound_.reset();
  rb->empty_.reset();
  rb->colliders_.clear();
  dirtyCompounds_.erase(rb);
  std::erase(bodies_, rb);
  rb->slot_ = -1;
  // Erasing shifts the later bodies down: with A, B, C in slots 0, 1, 2, removing B moves C to
  // slot 1.
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = static_cast<int>(i);
  Unwatch(rb);
}

void PhysicsWorld::MarkCompoundDirty(Rigidbody* rb) {
  if (rb->body_) dirtyCompounds_.insert(rb);
}

void PhysicsWorld::FlushBody(Rigidbody* rb) {
  // During write-back the transforms are being set from the bodies, so syncing here would feed the
  // simulation its own output.
  if (tornDown_ || !rb->body_ || inWriteBack_) return;
  if (!dirtyCompounds_.empty() && dirtyCompounds_.erase(rb)) UpdateMassProperties(rb);
  // A transform write since the last sync moves the body now, so reads agree with it.
  if (rb->transform()->version() != rb->syncedVersion_) SyncBody(rb);
}

// Works in two passes: children are first placed relative to the body's transform to find the
// centre of mass and principal axes, then shifted by the inverse of that frame so that Bullet's
// body origin is the centre of mass.
void PhysicsWorld::UpdateMassProperties(Rigidbody* rb) {
  dirtyCompounds_.erase(rb);
  btCompoundShape* cs = rb->compound_.get();
  btRigidBody* b = rb->body_.get();
  int n = cs->getNumChildShapes();
  std::vector<btTransform> rel(static_cast<size_t>(n), btTransform::getIdentity());
  std::vector<btScalar> masses(static_cast<size_t>(n), 0);
  float totalWeight = 0;
  for (int i = 0; i < n; ++i) {
    if (auto* c = static_cast<Collider*>(cs->getChildShape(i)->getUserPointer())) {
      rel[static_cast<size_t>(i)] = RelativePose(rb, c);
      masses[static_cast<size_t>(i)] = std::max(0.0f, c->MassWeight());
      totalWeight += masses[static_cast<size_t>(i)];
    }
  }
  btTransform principal = btTransform::getIdentity();
  // Used when there are no colliders: the inertia of a solid cube with sides of 1, a sixth of the
  // mass about each axis.
  btVector3 inertia = btVector3(1, 1, 1) * (rb->mass_ / 6.0f);
  if (!rb->colliders_.empty()) {
    for (int i = 0; i < n; ++i) {
      cs->updateChildTransform(i, rel[static_cast<size_t>(i)], false);
      // The body's mass is shared by weight: mass 10 over weights 1 and 3 gives 2.5 and 7.5. If
      // all weights are zero, each child gets an equal share, which also avoids dividing by zero.
      masses[static_cast<size_t>(i)] =
          totalWeight > 0 ? rb->mass_ * masses[static_cast<size_t>(i)] / totalWeight
                          : rb->mass_ / static_cast<float>(n);
    }
    cs->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
  }
  // Replaces only the origin; the axes found from the children stay. A centre of (0, 1, 0) under
  // scale 2 becomes (0, 2, 0).
  if (rb->customCenterOfMass_)
    principal.setOrigin(ToBt(rb->centerOfMass_ * rb->transform()->lossyScale()));
  rb->autoInertia_ = FromBt(inertia);
  rb->inertiaRotation_ = FromBt(principal.getRotation());
  if (rb->customInertia_) inertia = ToBt(rb->inertia_);
  // Bullet turns a zero inertia into a zero inverse, which would lock rotation about that axis.
  // The floor scales with mass: 1e-5 for mass 10.
  float floor = 1e-6f * rb->mass_;
  inertia.setValue(std::max(inertia.x(), floor), std::max(inertia.y(), floor),
                   std::max(inertia.z(), floor));
  btTransform inv = principal.inverse();
  for (int i = 0; i < n; ++i) cs->updateChildTransform(i, inv * rel[static_cast<size_t>(i)], false);
  cs->recalculateLocalAabb();

  bool frameChanged = !NearPose(*rb->comFrame_, principal);
  *rb->comFrame_ = principal;
  if (rb->isKinematic_)
    b->setMassProps(0, btVector3(0, 0, 0));
  else
    b->setMassProps(rb->mass_, inertia);
  // Bullet holds the pose of the centre of mass, not of the transform. An unrotated body at height
  // 5 with its centre 1 above the origin is placed at height 6.
  btTransform pose = PoseOf(rb->transform()) * principal;
  b->setWorldTransform(pose);
  b->setInterpolationWorldTransform(pose);
  // The world-space inertia depends on the orientation just set, so it has to be refreshed after
  // it.
  b->updateInertiaTensor();
  rb->ApplySettingsToBody();
  UpdateAabb(b);
  // Raised last, so listeners that rebuild constraints read the new frame, mass and pose.
  if (frameChanged) RaiseBody(*rb, BodyEvent::FrameChanged);
}

}  // namespace engine
