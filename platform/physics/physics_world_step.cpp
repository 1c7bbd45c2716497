// One step: pending shape changes and transform writes reach the simulation, accumulated forces
// become velocities, Bullet steps once, poses go back to the transforms, contacts are told.
#include <algorithm>
#include <bit>
#include <type_traits>

#include "platform/math/quaternion_math.h"
#include "platform/physics/physics_world_internal.h"

namespace engine {

using namespace physics_internal;

// ---- sync -----------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  if (tornDown_) return;
  Flush();
}

// Bullet places a body at its centre of mass, so the transform's pose is multiplied by comFrame_
// here, and WriteBack multiplies by the inverse to get the transform's pose back.
void PhysicsWorld::SyncBody(Rigidbody* rb) {
  btRigidBody* b = rb->body_.get();
  btTransform pose = PoseOf(rb->transform()) * *rb->comFrame_;
  b->setWorldTransform(pose);
  // With both poses equal, the jump gives a kinematic body no velocity, since Bullet derives that
  // from the distance between them.
  b->setInterpolationWorldTransform(pose);
  b->updateInertiaTensor();
  UpdateAabb(b);
  rb->Wake();
  // A later difference between this number and the transform's version means that someone has
  // written the transform since.
  rb->syncedVersion_ = rb->transform()->version();
  // Placed, not moved: nothing to interpolate across.
  rb->posesValid_ = false;
}

void PhysicsWorld::Flush() {
  if (!pending_.empty()) {
    std::vector<Collider*> pending(pending_.begin(), pending_.end());
    // Sorting by instance id makes the order of insertion into the world independent of the order
    // the container yields.
    std::sort(pending.begin(), pending.end(), [](const Collider* a, const Collider* b) {
      return a->GetInstanceID() < b->GetInstanceID();
    });
    // Emptied before the loop, so a collider queued while AddCollider runs stays queued for a
    // later flush.
    pending_.clear();
    for (Collider* c : pending)
      if (c->IsAlive() && c->isActiveAndEnabled()) AddCollider(c);
  }
  if (!changed_.empty()) SyncChanged();
  // This comes after SyncChanged because SyncCollider puts bodies whose colliders shifted into
  // dirtyCompounds_. The loop walks a copy, so it does not depend on the set staying unchanged
  // meanwhile.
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
  // Changes are reported per transform. This turns them into lists of the colliders and bodies
  // watching those transforms, and a transform that nobody watches any more is passed over.
  for (Transform* t : changedScratch_) {
    t->TakeChange();
    const Watched* w = FindWatched(t);
    if (!w) continue;
    if (w->collider) movedColliders_.push_back(w->collider);
    if (w->body) movedBodies_.push_back(w->body);
    // The index into watchedMore_ is stored plus one, so 0 means no further watchers and 1 means
    // watchedMore_[0].
    if (w->more) {
      const WatchedMore& m = watchedMore_[w->more - 1];
      movedColliders_.insert(movedColliders_.end(), m.colliders.begin(), m.colliders.end());
      movedBodies_.insert(movedBodies_.end(), m.bodies.begin(), m.bodies.end());
    }
  }
  // The next swap hands this vector to changed_, so it must be empty by then.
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

// Checks run from the most drastic change to the mildest: a new parent re-adds the collider, a new
// scale rebuilds its shape, and a plain move only places it or marks its body.
void PhysicsWorld::SyncCollider(Collider* c) {
  Transform* t = c->transform();
  if (t->parent() != c->resolvedParent_) {
    // Moved to another parent: it may belong to another body now.
    RemoveCollider(c);
    AddCollider(c);
    return;
  }
  // The layer is compared before the version check below, so a layer change is noticed even when
  // the pose has not changed.
  int layer = LayerOf(c);
  if (layer != c->builtLayer_) {
    c->builtLayer_ = layer;
    c->shape_->setUserIndex(layer);
    // A collider with its own collision object is not part of the body's compound, so the body's
    // layer bits are left alone.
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
    // A collider on the body's own game object shares its transform, so a move cannot alter the
    // pose between the two.
    if (c->gameObject() == rb->gameObject()) return;
    // The child transform is relative to the centre of mass, and comFrame_ brings it back to the
    // body's transform. A collider merely carried along by its body has a new version but the same
    // relative pose, and so costs no compound update.
    btTransform now = *rb->comFrame_ * rb->compound_->getChildTransform(c->childIndex_);
    if (!NearPose(now, RelativePose(rb, c))) dirtyCompounds_.insert(rb);
  }
}

// The depth counts ancestors: a root has 0 and its grandchild 2. When reparenting alters it,
// WriteBack has to sort the bodies again so that parents are written before children.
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

// Leaves no pointer to a transform that is going away. It drops out of changed_, which SyncChanged
// would dereference, and its watchers get a null watched_, which makes a later Unwatch return at
// once.
void PhysicsWorld::TransformGone(Transform* t) {
  std::erase(changed_, t);
  Watched* w = FindWatched(t);
  if (!w) return;
  if (w->collider) w->collider->watched_ = nullptr;
  if (w->body) w->body->watched_ = nullptr;
  if (w->more) {
    for (Collider* c : watchedMore_[w->more - 1].colliders) c->watched_ = nullptr;
    for (Rigidbody* rb : watchedMore_[w->more - 1].bodies) rb->watched_ = nullptr;
  }
  EraseWatched(w);
}

// The shift keeps the top bits of the product: a table of 16 cells has a shift of 60, which gives
// 0 to 15. The table must not be empty, because the shift is then 64, which is undefined for a
// 64-bit value. FindWatched tests for that, and InsertWatched grows the table first.
size_t PhysicsWorld::WatchedHome(const Transform* t) const {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >>
                             watchedShift_);
}

// Linear probing from the home cell. The search ends because InsertWatched keeps at least half of
// the cells empty, and the first empty cell proves that the transform is absent.
PhysicsWorld::Watched* PhysicsWorld::FindWatched(const Transform* t) {
  if (watched_.empty()) return nullptr;
  const size_t mask = watched_.size() - 1;
  for (size_t i = WatchedHome(t);; i = (i + 1) & mask) {
    Watched& w = watched_[i];
    if (w.transform == t) return &w;
    if (!w.transform) return nullptr;
  }
}

// Returns the existing cell or claims a new one. The reference is good only until the next
// insertion or erasure, as either may move cells.
PhysicsWorld::Watched& PhysicsWorld::InsertWatched(const Transform* t) {
  if (Watched* w = FindWatched(t)) return *w;
  // A table of 16 holds 8 transforms. The ninth gives 2 * 9 = 18 > 16, and the table doubles to
  // 32. Sizes stay powers of two, which the masks and the shift rely on.
  if (2 * (watchedCount_ + 1) > watched_.size()) {
    std::vector<Watched> old;
    old.swap(watched_);
    size_t size = std::max<size_t>(16, 2 * old.size());
    watched_.resize(size);
    watchedShift_ = 64 - std::countr_zero(size);
    const size_t mask = size - 1;
    // Home cells depend on the table size, so each transform is placed anew instead of being
    // copied to its old index.
    for (const Watched& w : old) {
      if (!w.transform) continue;
      size_t i = WatchedHome(w.transform);
      while (watched_[i].transform) i = (i + 1) & mask;
      watched_[i] = w;
    }
  }
  const size_t mask = watched_.size() - 1;
  size_t i = WatchedHome(t);
  while (watched_[i].transform) i = (i + 1) & mask;
  ++watchedCount_;
  watched_[i].transform = t;
  return watched_[i];
}

// Pointers to other cells may be wrong after this call, because cells move. The extra lists are
// reset and their zero-based index is kept for reuse.
void PhysicsWorld::EraseWatched(Watched* cell) {
  if (cell->more) {
    watchedMore_[cell->more - 1] = WatchedMore{};
    freeMore_.push_back(cell->more - 1);
  }
  // Later cells of the same run move up into the hole, where their probe passes it.
  const size_t mask = watched_.size() - 1;
  size_t hole = static_cast<size_t>(cell - watched_.data());
  for (size_t j = (hole + 1) & mask; watched_[j].transform; j = (j + 1) & mask) {
    const size_t home = WatchedHome(watched_[j].transform);
    // A cell may move only if its home is not past the hole. With the hole at 3 and a cell at 5,
    // home 3 gives 2 >= 2 and it moves, while home 4 gives 1 >= 2 and it stays, since a probe from
    // 4 would never look at 3. The mask keeps this right across the end of the table.
    if (((j - home) & mask) >= ((j - hole) & mask)) {
      watched_[hole] = watched_[j];
      hole = j;
    }
  }
  watched_[hole] = Watched{};
  --watchedCount_;
}

// The first collider and the first body on a transform sit in the cell itself, and further ones go
// to a WatchedMore entry. An extra list is therefore filled only while its first place is taken,
// which UnwatchUser preserves and relies on.
template <class User>
void PhysicsWorld::WatchUser(User* user) {
  Transform* t = user->transform();
  user->watched_ = t;
  Watched& w = InsertWatched(t);
  User*& first = [&w]() -> User*& {
    if constexpr (std::is_same_v<User, Collider>) return w.collider;
    else return w.body;
  }();
  if (!first) {
    first = user;
  } else {
    if (!w.more) {
      if (freeMore_.empty()) {
        watchedMore_.emplace_back();
        w.more = static_cast<uint32_t>(watchedMore_.size());
      } else {
        // freeMore_ holds zero-based indices, so a freed index 2 becomes 3 here.
        w.more = freeMore_.back() + 1;
        freeMore_.pop_back();
      }
    }
    WatchedMore& m = watchedMore_[w.more - 1];
    if constexpr (std::is_same_v<User, Collider>)
      m.colliders.push_back(user);
    else
      m.bodies.push_back(user);
  }
  // One AddWatch for each user, matched by one RemoveWatch in UnwatchUser or DropWatches.
  t->AddWatch();
}

// Works from the transform remembered in watched_, which is null if the user was never watched or
// has been released already, so a repeated call does nothing.
template <class User>
void PhysicsWorld::UnwatchUser(User* user) {
  Transform* t = user->watched_;
  if (!t) return;
  user->watched_ = nullptr;
  t->RemoveWatch();
  Watched* w = FindWatched(t);
  if (!w) return;
  User*& first = [w]() -> User*& {
    if constexpr (std::is_same_v<User, Collider>) return w->collider;
    else return w->body;
  }();
  std::vector<User*>* more = nullptr;
  if (w->more) {
    if constexpr (std::is_same_v<User, Collider>)
      more = &watchedMore_[w->more - 1].colliders;
    else
      more = &watchedMore_[w->more - 1].bodies;
  }
  // The rest keep their order: the next one moves up into the cell.
  if (first == user) {
    // With A in the cell and B, C in the list, removing A moves B into the cell and leaves C in
    // the list.
    first = more && !more->empty() ? more->front() : nullptr;
    if (first) more->erase(more->begin());
  } else if (more) {
    std::erase(*more, user);
  }
  // Testing the two first places is enough, since an empty one means that its extra list is empty
  // too.
  if (!w->collider && !w->body) EraseWatched(w);
}

void PhysicsWorld::Watch(Collider* c) { WatchUser(c); }
void PhysicsWorld::Unwatch(Collider* c) { UnwatchUser(c); }
void PhysicsWorld::Watch(Rigidbody* rb) { WatchUser(rb); }
void PhysicsWorld::Unwatch(Rigidbody* rb) { UnwatchUser(rb); }

// Releases all watchers at once and returns the table to its empty state. Each user's watched_ is
// cleared, so a later Unwatch does not touch the transform again.
void PhysicsWorld::DropWatches() {
  for (Watched& w : watched_) {
    if (!w.transform) continue;
    auto* mut = const_cast<Transform*>(w.transform);
    auto drop = [mut](auto* user) {
      mut->RemoveWatch();
      user->watched_ = nullptr;
    };
    if (w.collider) drop(w.collider);
    if (w.body) drop(w.body);
    if (w.more) {
      for (Collider* c : watchedMore_[w.more - 1].colliders) drop(c);
      for (Rigidbody* rb : watchedMore_[w.more - 1].bodies) drop(rb);
    }
  }
  for (Transform* t : changed_) t->TakeChange();
  watched_.clear();
  watchedCount_ = 0;
  watchedShift_ = 64;
  watchedMore_.clear();
  freeMore_.clear();
  changed_.clear();
}

// ---- step -----------------------------------------------------------------------------------

void PhysicsWorld::ApplyAccumulated(Rigidbody* rb, float dt) {
  btRigidBody* b = rb->body_.get();
  // Runs on every way out, so forces, impulses and requested moves act for one step only, even on
  // bodies that ignore them.
  auto clear = [rb] {
    rb->force_ = rb->torque_ = rb->angularAccel_ = Vector3(0);
    rb->deltaV_ = rb->angularImpulse_ = rb->deltaW_ = Vector3(0);
    rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
  };
  if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
    // The requested pose is meant for the transform, not the centre of mass. The body's pose is
    // converted, the requested half replaced and the result converted back, so a rotation alone
    // turns the body about the transform's origin.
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
    // Makes WriteBack write the pose even if the body is asleep or kinematic.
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
  // Waking comes before the isActive test below, or a push on a sleeping body would be thrown
  // away.
  if (pushed) b->activate(true);
  if (!b->isActive()) {
    clear();
    rb->preVelocity_ = Vector3(0);
    return;
  }
  Vector3 v = FromBt(b->getLinearVelocity());
  Vector3 w = FromBt(b->getAngularVelocity());
  if (pushed) {
    // Force is spread over the step and divided by mass, while deltaV_ is added whole. A force of
    // 10 on a mass of 2 for 0.02 s adds 10 * 0.01 = 0.1 to the velocity.
    v += rb->force_ * (dt / rb->mass_) + rb->deltaV_;
    b->updateInertiaTensor();
    const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
    // Torque and angular impulse go through the world inverse inertia, which is refreshed just
    // above. Angular acceleration and deltaW_ are already free of mass and bypass it.
    w += FromBt(invI * ToBt(rb->torque_ * dt + rb->angularImpulse_)) + rb->angularAccel_ * dt +
         rb->deltaW_;
  }
  // A drag of 2 at 0.02 s keeps 0.96 of the velocity. A drag of 100 would give -1 and reverse the
  // motion, so the clamp stops the body instead.
  v *= std::clamp(1.0f - rb->drag_ * dt, 0.0f, 1.0f);
  w *= std::clamp(1.0f - rb->angularDrag_ * dt, 0.0f, 1.0f);
  float speed = glm::length(w);
  if (speed > rb->maxAngularVelocity_ && speed > 0) w *= rb->maxAngularVelocity_ / speed;
  // The masks come last, so nothing added above can bring back a component they remove.
  v = rb->MaskLinear(v);
  w = rb->MaskAngular(w);
  b->setLinearVelocity(ToBt(v));
  b->setAngularVelocity(ToBt(w));
  // Keeps the velocity the body enters the solver with, before contacts change it.
  rb->preVelocity_ = v;
  clear();
}

void PhysicsWorld::OnPhysicsStep(float dt) {
  if (tornDown_ || dt <= 0) return;
  inStep_ = true;
  Flush();
  if (!preCallbacks_.empty()) {
    // The loop runs over a copy, so callbacks may register or remove others while it runs. One
    // removed meanwhile is still called this time.
    auto callbacks = preCallbacks_;
    for (auto& e : callbacks) e.fn(dt);
    // Callbacks may have moved transforms or added colliders, which must reach Bullet before it
    // steps.
    Flush();
  }
  for (size_t i = 0; i < bodies_.size(); ++i) ApplyAccumulated(bodies_[i], dt);
  // With zero substeps allowed, Bullet takes one step of exactly dt and does not accumulate time
  // by itself.
  bt_->world->stepSimulation(dt, 0, dt);
  for (Rigidbody* rb : bodies_) {
    btRigidBody* b = rb->body_.get();
    if (rb->isKinematic_) {
      // Bullet works out a kinematic body's velocity during the step, so it can be read only now.
      rb->preVelocity_ = FromBt(b->getLinearVelocity());
      continue;
    }
    // The solver may have spun it up past the limit.
    btVector3 w = b->getAngularVelocity();
    float speed = w.length();
    if (speed > rb->maxAngularVelocity_ && speed > 0)
      b->setAngularVelocity(w * (rb->maxAngularVelocity_ / speed));
  }
  // Poses are written before the post callbacks and the contact events, so both see the transforms
  // as they are after the step. inStep_ stays set until they have run.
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
  // Writing a parent's transform carries its children along, so parents go first and each child's
  // simulated pose is then written over the carried one. The stable sort keeps bodies of equal
  // depth in their order, and slot_ must follow the new indices.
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
      // A kinematic body is written only after a requested move. If an ancestor carried it
      // instead, the transform leads and the body is synced to it.
      write = rb->movedThisStep_;
      if (!write && carried) {
        SyncBody(rb);
        rb->syncedVersion_ = t->version();
      }
    } else {
      // A sleeping body that an ancestor carried off is written too, which puts it back where the
      // simulation has it.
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
      // The last pose becomes the previous one. After a placement there is no valid last pose, so
      // both are set to the current one and nothing is blended from the old place.
      rb->prevPosition_ = rb->posesValid_ ? rb->lastPosition_ : p;
      rb->prevRotation_ = rb->posesValid_ ? rb->lastRotation_ : q;
      rb->lastPosition_ = p;
      rb->lastRotation_ = q;
      rb->posesValid_ = true;
    }
    // Taken after the write, so the next sync does not mistake this function's own writes for
    // changes by the game. The body's colliders get the same treatment.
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
  if (riders_ == 0) return;
  auto rides = [this](Collider* c) {
    if (c->object_ && c->body_ && c->transform()->version() != c->syncedVersion_)
      movedColliders_.push_back(c);
  };
  // changed_ is only read here, so its entries still reach the next SyncChanged.
  for (Transform* t : changed_) {
    const Watched* w = FindWatched(t);
    if (!w) continue;
    if (w->collider) rides(w->collider);
    if (w->more)
      for (Collider* c : watchedMore_[w->more - 1].colliders) rides(c);
  }
  std::sort(movedColliders_.begin(), movedColliders_.end(),
            [](const Collider* a, const Collider* b) { return a->slot_ < b->slot_; });
  for (Collider* c : movedColliders_) {
    c->syncedVersion_ = c->transform()->version();
    PlaceOwnObject(c);
  }
}

// Blends the two latest step poses for display: from x = 2 to x = 4 with alpha 0.25, the body is
// shown at 2.5.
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
  // Leaves out the body itself, objects without contact response and pairs that the world's own
  // rules forbid.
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
      // A manifold can exist with no contacts in it while the boxes merely overlap, so the
      // contacts are counted.
      for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return false;
    }
    return true;
  }
};

// The callback receives only Bullet's world, so the owning PhysicsWorld is recovered from the user
// pointer.
void PhysicsWorld::Callbacks::AfterTick(btDynamicsWorld* world, btScalar) {
  static_cast<PhysicsWorld*>(world->getWorldUserInfo())->ClampFastMotion();
}

// Sweeps from stepStart_, taken after any requested move, so only the simulated motion is tested.
// A body that hit something is set back to the point of the hit with its rotation and velocity
// kept.
void PhysicsWorld::ClampFastMotion() {
  for (Rigidbody* rb : bodies_) {
    if (rb->detection_ == CollisionDetectionMode::Discrete || rb->isKinematic_) continue;
    btRigidBody* b = rb->body_.get();
    float radius = b->getCcdSweptSphereRadius();
    if (!b->isActive() || radius <= 0) continue;
    btVector3 from = ToBt(rb->stepStart_);
    btVector3 to = b->getWorldTransform().getOrigin();
    // The threshold is a squared distance, hence length2 with no square root.
    if ((to - from).length2() <= b->getCcdSquareMotionThreshold()) continue;
    btSphereShape sphere(radius);
    Callbacks::SweptSphere cb(this, b, from, to);
    bt_->world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), cb, 0);
    if (!cb.hasHit()) continue;
    btTransform pose = b->getWorldTransform();
    // The hit fraction runs from 0 at the start to 1 at the end: moving from x = 0 to x = 10 with
    // a fraction of 0.3 leaves the body at 3.
    pose.setOrigin(from.lerp(to, cb.m_closestHitFraction));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    UpdateAabb(b);
  }
}

}  // namespace engine
