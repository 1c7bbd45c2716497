#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {

std::unique_ptr<PhysicsWorld> gInstance;
PhysicsWorld* gLive = nullptr;

// Contacts this close count as touching (Bullet keeps points a little beyond contact).
constexpr float kContactOffset = 0.01f;
constexpr int kOwnObject = 1;
constexpr int kBodyObject = 2;
// Contact points carry the collider's slot in their index fields, below Bullet's own values.
constexpr int EncodeSlot(int slot) { return -(slot + 2); }
constexpr int DecodeSlot(int index) { return -index - 2; }

btTransform PoseOf(const Transform* t) {
  return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

bool NearPose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-6f;
}

bool NearScale(const Vector3& a, const Vector3& b) {
  Vector3 d = glm::abs(a - b);
  return d.x < 1e-6f && d.y < 1e-6f && d.z < 1e-6f;
}

uint64_t PairKey(const Object* a, const Object* b) {
  uint32_t ia = static_cast<uint32_t>(a->GetInstanceID());
  uint32_t ib = static_cast<uint32_t>(b->GetInstanceID());
  if (ia > ib) std::swap(ia, ib);
  return (static_cast<uint64_t>(ia) << 32) | ib;
}

int LayerOf(const Collider* c) { return c->gameObject()->layer() & 31; }

bool Ours(const btCollisionObject* o) {
  return o->getUserIndex() == kOwnObject || o->getUserIndex() == kBodyObject;
}

}  // namespace

// A pair in touch after the last step; a is the collider with the lower instance id.
struct PhysicsWorld::PairState {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
};

// Bullet hooks: our pairing rules at the broadphase, again before each narrowphase (rules can
// change while a pair exists), and per child of a compound.
struct PhysicsWorld::Callbacks {
  static bool MayPair(const btCollisionObject* a, const btCollisionObject* b) {
    PhysicsWorld* w = gLive;
    if (!w) return true;
    return w->ObjectsMayPair(a, b);
  }

  class Filter : public btOverlapFilterCallback {
   public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
      auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
      if (a && b && Ours(a) && Ours(b)) return MayPair(a, b);
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
             (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
  };

  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (Ours(a) && Ours(b) && !MayPair(a, b)) {
      if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }

  static void AfterTick(btDynamicsWorld* world, btScalar) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->ClampFastMotion();
  }

  // Bullet's own continuous detection skips compound shapes, which every body has: this one
  // sweeps the body's inner sphere along the step's motion instead.
  struct SweptSphere : btCollisionWorld::ClosestConvexResultCallback {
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
          w->world_->getPairCache()->findPair(me->getBroadphaseHandle(), proxy);
      if (pair && pair->m_algorithm) {
        btManifoldArray manifolds;
        pair->m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i)
          if (manifolds[i]->getNumContacts() > 0) return false;
      }
      return true;
    }
  };
};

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
    world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb, 0);
    if (!cb.hasHit()) continue;
    btTransform pose = b->getWorldTransform();
    pose.setOrigin(from.lerp(to, cb.m_closestHitFraction));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    UpdateAabb(b);
  }
}

// What the pairing rules need to know about one side.
struct PhysicsWorld::Side {
  Collider* collider = nullptr;  // own object
  Rigidbody* body = nullptr;     // the body, or the body an own-object trigger rides on
  bool mover = false;
  bool dynamic = false;
  bool trigger = false;

  explicit Side(const btCollisionObject* o) {
    if (o->getUserIndex() == kOwnObject) {
      collider = static_cast<Collider*>(o->getUserPointer());
      body = collider->body_;
      trigger = collider->isTrigger_;
      mover = body != nullptr || collider->movesKinematically();
    } else {
      body = static_cast<Rigidbody*>(o->getUserPointer());
      mover = true;
      dynamic = !body->isKinematic_;
    }
  }
};

bool PhysicsWorld::ObjectsMayPair(const btCollisionObject* a, const btCollisionObject* b) const {
  Side sa(a), sb(b);
  if (!sa.mover && !sb.mover) return false;
  if (sa.body && sa.body == sb.body) return false;
  // Solid contacts need a dynamic body on one side.
  if (!sa.trigger && !sb.trigger && !sa.dynamic && !sb.dynamic) return false;
  if (sa.collider && sb.collider) return ShouldCollide(sa.collider, sb.collider);
  if (sa.collider) return (sb.body->collidesWith_ >> LayerOf(sa.collider)) & 1u;
  if (sb.collider) return (sa.body->collidesWith_ >> LayerOf(sb.collider)) & 1u;
  return (sa.body->layersBits_ & sb.body->collidesWith_) != 0;
}

bool PhysicsWorld::ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  if ((!c0 && s0->getShapeType() == EMPTY_SHAPE_PROXYTYPE) ||
      (!c1 && s1->getShapeType() == EMPTY_SHAPE_PROXYTYPE))
    return false;
  if (!c0 || !c1 || !gLive) return true;
  return gLive->ShouldCollide(c0, c1);
}

bool PhysicsWorld::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                                int index0, const btCollisionObjectWrapper* w1, int part1,
                                int index1) {
  PhysicsWorld* w = gLive;
  if (!w) return true;
  // Concave meshes: bend normals at shared edges so sliding shapes do not catch on them.
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
      w1->getCollisionObject()->getCollisionShape()->getShapeType() ==
          TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
           w0->getCollisionObject()->getCollisionShape()->getShapeType() ==
               TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);

  Collider* c0 = w->ColliderOf(w0);
  Collider* c1 = w->ColliderOf(w1);
  PhysicMaterial fallback;
  const PhysicMaterial* m0 = c0 && c0->sharedMaterial() ? c0->sharedMaterial().get() : &fallback;
  const PhysicMaterial* m1 = c1 && c1->sharedMaterial() ? c1->sharedMaterial().get() : &fallback;
  cp.m_combinedFriction = PhysicMaterial::Combine(m0->dynamicFriction, m0->frictionCombine,
                                                  m1->dynamicFriction, m1->frictionCombine);
  cp.m_combinedRestitution =
      PhysicMaterial::Combine(m0->bounciness, m0->bounceCombine, m1->bounciness, m1->bounceCombine);
  if (c0 && c0->slot_ >= 0) cp.m_index0 = EncodeSlot(c0->slot_);
  if (c1 && c1->slot_ >= 0) cp.m_index1 = EncodeSlot(c1->slot_);
  return true;
}

// ---- lifetime -------------------------------------------------------------------------------

PhysicsWorld* PhysicsWorld::Get() {
  if (PhysicsWorld* w = Engine::GetSystem<PhysicsWorld>()) return w;
  // A world left from before an engine restart goes first.
  gInstance.reset();
  gInstance = std::make_unique<PhysicsWorld>();
  Engine::AddSystem(gInstance.get());
  return gInstance.get();
}

PhysicsWorld* PhysicsWorld::Current() { return gLive; }

PhysicsWorld::PhysicsWorld() {
  for (uint32_t& row : layerMatrix_) row = ~0u;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(&Callbacks::NearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  filter_ = std::make_unique<Callbacks::Filter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
  world_->setInternalTickCallback(&Callbacks::AfterTick, this, false);
  // Static objects sleep; whatever moves them updates their boxes.
  world_->setForceUpdateAllAabbs(false);
  gContactAddedCallback = &PhysicsWorld::ContactAdded;
  gCompoundChildShapePairCallback = &PhysicsWorld::ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildPairAllowed;
  gLive = this;
}

PhysicsWorld::~PhysicsWorld() {
  if (!tornDown_) {
    if (Engine::IsRunning()) {
      TearDown();
    } else {
      // Process exit with the engine never shut down: components may be gone already, so
      // nothing is touched and Bullet's objects are left to the process.
      (void)world_.release();
      (void)broadphase_.release();
      (void)dispatcher_.release();
      (void)solver_.release();
      (void)config_.release();
      (void)filter_.release();
      if (gLive == this) gLive = nullptr;
    }
  }
}

void PhysicsWorld::OnShutdown() {
  TearDown();
  Engine::RemoveSystem(this);
}

void PhysicsWorld::TearDown() {
  if (tornDown_) return;
  auto listeners = shutdownListeners_;
  for (auto& [id, fn] : listeners) fn();
  shutdownListeners_.clear();
  for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) {
    RaiseBody(*rb, BodyEvent::Removing);
    btRigidBody* b = rb->body_.get();
    while (b->getNumConstraintRefs() > 0) world_->removeConstraint(b->getConstraintRef(0));
    world_->removeRigidBody(b);
  }
  for (Collider* c : colliders_) {
    if (!c) continue;
    if (c->object_) world_->removeCollisionObject(c->object_.get());
  }
  for (Collider* c : colliders_) {
    if (!c) continue;
    c->object_.reset();
    c->body_ = nullptr;
    c->childIndex_ = -1;
    c->slot_ = -1;
  }
  for (Rigidbody* rb : bodies_) {
    rb->velocity_ = FromBt(rb->body_->getLinearVelocity());
    rb->angularVelocity_ = FromBt(rb->body_->getAngularVelocity());
    rb->colliders_.clear();
    rb->body_.reset();
    rb->compound_.reset();
    rb->empty_.reset();
  }
  colliders_.clear();
  freeSlots_.clear();
  bodies_.clear();
  pending_.clear();
  dirtyCompounds_.clear();
  pairs_.clear();
  ignoredPairs_.clear();
  preCallbacks_.clear();
  postCallbacks_.clear();
  bodyListeners_.clear();
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  filter_.reset();
  if (gLive == this) {
    gLive = nullptr;
    gContactAddedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
  }
  tornDown_ = true;
}

void PhysicsWorld::OnObjectDestroyed(Object* object) {
  if (tornDown_) return;
  if (auto* c = dynamic_cast<Collider*>(object)) {
    RemoveCollider(c);
    if (!ignoredPairs_.empty()) {
      uint32_t id = static_cast<uint32_t>(c->GetInstanceID());
      std::erase_if(ignoredPairs_, [id](uint64_t key) {
        return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key) == id;
      });
    }
  } else if (auto* rb = dynamic_cast<Rigidbody*>(object)) {
    RemoveBody(rb);
  }
}

// ---- listeners ------------------------------------------------------------------------------

int PhysicsWorld::AddPreStepCallback(StepCallback callback, int order) {
  int id = nextId_++;
  preCallbacks_.push_back({id, order, std::move(callback)});
  std::stable_sort(preCallbacks_.begin(), preCallbacks_.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return id;
}
void PhysicsWorld::RemovePreStepCallback(int id) {
  std::erase_if(preCallbacks_, [id](const Entry& e) { return e.id == id; });
}
int PhysicsWorld::AddPostStepCallback(StepCallback callback, int order) {
  int id = nextId_++;
  postCallbacks_.push_back({id, order, std::move(callback)});
  std::stable_sort(postCallbacks_.begin(), postCallbacks_.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return id;
}
void PhysicsWorld::RemovePostStepCallback(int id) {
  std::erase_if(postCallbacks_, [id](const Entry& e) { return e.id == id; });
}
int PhysicsWorld::AddBodyListener(BodyListener listener) {
  int id = nextId_++;
  bodyListeners_.emplace_back(id, std::move(listener));
  return id;
}
void PhysicsWorld::RemoveBodyListener(int id) {
  std::erase_if(bodyListeners_, [id](const auto& e) { return e.first == id; });
}
int PhysicsWorld::AddShutdownListener(std::function<void()> listener) {
  int id = nextId_++;
  shutdownListeners_.emplace_back(id, std::move(listener));
  return id;
}
void PhysicsWorld::RemoveShutdownListener(int id) {
  std::erase_if(shutdownListeners_, [id](const auto& e) { return e.first == id; });
}
void PhysicsWorld::RaiseBody(Rigidbody& rb, BodyEvent e) {
  auto listeners = bodyListeners_;
  for (auto& [id, fn] : listeners) fn(rb, e);
}

// ---- lookups --------------------------------------------------------------------------------

btRigidBody* PhysicsWorld::BodyOf(Rigidbody* body) { return body ? body->btBody() : nullptr; }

Rigidbody* PhysicsWorld::RigidbodyOf(const btCollisionObject* object) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == kBodyObject)
    return static_cast<Rigidbody*>(object->getUserPointer());
  return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == kOwnObject) return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  auto* rb = static_cast<Rigidbody*>(object->getUserPointer());
  if (!rb->compound_) return nullptr;
  int n = rb->compound_->getNumChildShapes();
  if (childIndex >= 0 && childIndex < n)
    return static_cast<Collider*>(rb->compound_->getChildShape(childIndex)->getUserPointer());
  return rb->colliders_.size() == 1 ? rb->colliders_[0] : nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object,
                                   const btCollisionWorld::LocalShapeInfo* info) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == kBodyObject) {
    auto* rb = static_cast<Rigidbody*>(object->getUserPointer());
    int n = rb->compound_ ? rb->compound_->getNumChildShapes() : 0;
    // Compounds name the child in the triangle index (unless the child is a mesh).
    if (info && info->m_shapePart == -1 && info->m_triangleIndex >= 0 && info->m_triangleIndex < n)
      return ColliderOf(object, info->m_triangleIndex);
    for (Collider* c : rb->colliders_)
      if (auto* m = dynamic_cast<MeshCollider*>(c); m && !m->convex()) return c;
    return ColliderOf(object, -1);
  }
  return ColliderOf(object, -1);
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObjectWrapper* wrapper) const {
  for (const btCollisionObjectWrapper* w = wrapper; w; w = w->m_parent)
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
  if (!wrapper) return nullptr;
  return ColliderOf(wrapper->getCollisionObject(), wrapper->m_index);
}

Collider* PhysicsWorld::ColliderOfPoint(const btCollisionObject* object, int index) const {
  if (index <= -2) {
    int slot = DecodeSlot(index);
    if (slot < static_cast<int>(colliders_.size()))
      if (Collider* c = colliders_[static_cast<size_t>(slot)])
        if (c->collisionObject() == object) return c;
  }
  return ColliderOf(object, index);
}

// ---- layers and ignored pairs ---------------------------------------------------------------

bool PhysicsWorld::ShouldCollide(const Collider* a, const Collider* b) const {
  if (!((layerMatrix_[LayerOf(a)] >> LayerOf(b)) & 1u)) return false;
  if (!ignoredPairs_.empty() && ignoredPairs_.count(PairKey(a, b))) return false;
  return true;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("Physics.IgnoreLayerCollision: layers must be within 0..31");
    return;
  }
  bool was = GetIgnoreLayerCollision(a, b);
  if (ignore) {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  } else {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  }
  if (was == ignore) return;
  for (Rigidbody* rb : bodies_) UpdateLayerBits(rb);
  RefreshAllPairs();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !((layerMatrix_[a] >> b) & 1u);
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  uint64_t key = PairKey(a, b);
  bool was = ignoredPairs_.count(key) != 0;
  if (was == ignore) return;
  if (ignore)
    ignoredPairs_.insert(key);
  else
    ignoredPairs_.erase(key);
  btCollisionObject* oa = a->collisionObject();
  btCollisionObject* ob = b->collisionObject();
  if (!oa || !ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
  btOverlappingPairCache* cache = world_->getPairCache();
  btBroadphasePair* pair = cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle());
  if (pair) {
    // Drops the pair's manifolds; the rules are asked again next step.
    cache->cleanOverlappingPair(*pair, dispatcher_.get());
  } else if (!ignore) {
    // The broadphase turned the pair down once; make it look again.
    world_->refreshBroadphaseProxy(oa);
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
  if (!a || !b) return false;
  return ignoredPairs_.count(PairKey(a, b)) != 0;
}

void PhysicsWorld::UpdateLayerBits(Rigidbody* rb) {
  uint32_t bits = 0, with = 0;
  for (Collider* c : rb->colliders_) {
    int l = LayerOf(c);
    bits |= 1u << l;
    with |= layerMatrix_[l];
  }
  rb->layersBits_ = bits;
  rb->collidesWith_ = with;
}

void PhysicsWorld::UpdateAabb(btCollisionObject* object) {
  if (object->getBroadphaseHandle()) world_->updateSingleAabb(object);
}

void PhysicsWorld::RefreshPairs(btCollisionObject* object) {
  if (object && object->getBroadphaseHandle()) world_->refreshBroadphaseProxy(object);
}

void PhysicsWorld::RefreshAllPairs() {
  btCollisionObjectArray& all = world_->getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i)
    if (Ours(all[i])) RefreshPairs(all[i]);
}

void PhysicsWorld::CleanPairs(btCollisionObject* object) {
  if (object && object->getBroadphaseHandle())
    world_->getPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(), dispatcher_.get());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  if (world_) world_->setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_) {
    rb->ApplySettingsToBody();
    rb->Wake();
  }
}

// ---- registration ---------------------------------------------------------------------------

int PhysicsWorld::SlotFor(Collider* c) {
  if (!freeSlots_.empty()) {
    int s = freeSlots_.back();
    freeSlots_.pop_back();
    colliders_[static_cast<size_t>(s)] = c;
    return s;
  }
  colliders_.push_back(c);
  return static_cast<int>(colliders_.size()) - 1;
}

Rigidbody* PhysicsWorld::ResolveBody(const Collider* c) const {
  for (Transform* t = c->transform(); t; t = t->parent())
    for (auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_) return rb;
  return nullptr;
}

btTransform PhysicsWorld::RelativePose(const Rigidbody* rb, const Collider* c) const {
  if (c->gameObject() == rb->gameObject()) return *c->offset_;
  return PoseOf(rb->transform()).inverseTimes(PoseOf(c->transform())) * *c->offset_;
}

void PhysicsWorld::RebuildShape(Collider* c) {
  std::unique_ptr<btCollisionShape> old = std::move(c->shape_);
  Vector3 scale = c->transform()->lossyScale();
  btTransform offset = btTransform::getIdentity();
  c->shape_ = c->BuildShape(scale, offset);
  if (!c->shape_) c->shape_ = std::make_unique<btEmptyShape>();
  *c->offset_ = offset;
  c->shape_->setUserPointer(c);
  c->builtScale_ = scale;
  c->shapeDirty_ = false;
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (tornDown_ || !c || c->inWorld() || !c->hasShape()) return;
  pending_.erase(c);
  if (!c->shape_ || c->shapeDirty_ || !NearScale(c->transform()->lossyScale(), c->builtScale_))
    RebuildShape(c);
  c->slot_ = SlotFor(c);
  c->resolvedParent_ = c->transform()->parent();
  c->builtLayer_ = LayerOf(c);
  c->syncedVersion_ = c->transform()->version();
  Rigidbody* rb = ResolveBody(c);
  if (rb && !c->isTrigger_) {
    c->body_ = rb;
    if (auto* m = dynamic_cast<MeshCollider*>(c); m && !m->convex() && !rb->isKinematic())
      Log::Warning("MeshCollider '" + c->GetName() +
                   "': a concave mesh on a non-kinematic body gets no inertia");
    AttachChild(rb, c);
  } else {
    c->body_ = rb;
    InsertOwnObject(c);
  }
}

void PhysicsWorld::AttachChild(Rigidbody* rb, Collider* c) {
  btCompoundShape* cs = rb->compound_.get();
  if (rb->colliders_.empty() && cs->getNumChildShapes() > 0) cs->removeChildShape(rb->empty_.get());
  cs->addChildShape(rb->comFrame_->inverse() * RelativePose(rb, c), c->shape_.get());
  Reindex(rb);
  CleanPairs(rb->body_.get());
  UpdateLayerBits(rb);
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
  int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  btTransform pose = PoseOf(c->transform()) * *c->offset_;
  obj->setWorldTransform(pose);
  obj->setInterpolationWorldTransform(pose);
  c->object_ = std::move(obj);
  world_->addCollisionObject(c->object_.get(), btBroadphaseProxy::AllFilter,
                             btBroadphaseProxy::AllFilter);
  bool mover = c->body_ || c->movesKinematically();
  c->object_->forceActivationState(mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  UpdateAabb(c->object_.get());
}

void PhysicsWorld::RemoveOwnObject(Collider* c) {
  if (!c->object_) return;
  world_->removeCollisionObject(c->object_.get());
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
  DropPairsOf(c);
  if (!c->inWorld()) return;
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

void PhysicsWorld::RebuildColliderShape(Collider* c) {
  if (tornDown_ || !c->inWorld()) {
    c->shapeDirty_ = true;
    return;
  }
  if (c->object_) {
    world_->removeCollisionObject(c->object_.get());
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
  world_->addRigidBody(b, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  rb->slot_ = static_cast<int>(bodies_.size());
  bodies_.push_back(rb);
  bodiesSorted_ = false;
  rb->syncedVersion_ = rb->transform()->version();

  // Colliders below now belong to this body.
  std::vector<Collider*> below;
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
    if ((c->inWorld() || pending_.count(c)) && ResolveBody(c) == rb) below.push_back(c);
  for (Collider* c : below) {
    RemoveCollider(c);
    AddCollider(c);
  }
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
  if (!rb->body_) return;
  btRigidBody* b = rb->body_.get();
  // Constraints left on the body would outlive it in Bullet.
  while (b->getNumConstraintRefs() > 0) world_->removeConstraint(b->getConstraintRef(0));
  std::vector<Collider*> riders;
  for (Collider* c : colliders_)
    if (c && c->body_ == rb) riders.push_back(c);
  for (Collider* c : riders) {
    RemoveCollider(c);
    // Back as static colliders (or on a parent's body) at the next sync, if still enabled.
    pending_.insert(c);
  }
  rb->velocity_ = FromBt(b->getLinearVelocity());
  rb->angularVelocity_ = FromBt(b->getAngularVelocity());
  world_->removeRigidBody(b);
  rb->body_.reset();
  rb->compound_.reset();
  rb->empty_.reset();
  rb->colliders_.clear();
  dirtyCompounds_.erase(rb);
  std::erase(bodies_, rb);
  rb->slot_ = -1;
}

void PhysicsWorld::MarkCompoundDirty(Rigidbody* rb) {
  if (rb->body_) dirtyCompounds_.insert(rb);
}

void PhysicsWorld::FlushBody(Rigidbody* rb) {
  if (tornDown_ || !rb->body_ || inWriteBack_) return;
  if (dirtyCompounds_.erase(rb)) UpdateMassProperties(rb);
  // A transform write since the last sync moves the body now, so reads agree with it.
  if (rb->transform()->version() != rb->syncedVersion_) SyncBody(rb);
}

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
  btVector3 inertia = btVector3(1, 1, 1) * (rb->mass_ / 6.0f);
  if (!rb->colliders_.empty()) {
    for (int i = 0; i < n; ++i) {
      cs->updateChildTransform(i, rel[static_cast<size_t>(i)], false);
      masses[static_cast<size_t>(i)] =
          totalWeight > 0 ? rb->mass_ * masses[static_cast<size_t>(i)] / totalWeight
                          : rb->mass_ / static_cast<float>(n);
    }
    cs->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
  }
  if (rb->customCenterOfMass_)
    principal.setOrigin(ToBt(rb->centerOfMass_ * rb->transform()->lossyScale()));
  rb->autoInertia_ = FromBt(inertia);
  rb->inertiaRotation_ = FromBt(principal.getRotation());
  if (rb->customInertia_) inertia = ToBt(rb->inertia_);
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
  btTransform pose = PoseOf(rb->transform()) * principal;
  b->setWorldTransform(pose);
  b->setInterpolationWorldTransform(pose);
  b->updateInertiaTensor();
  rb->ApplySettingsToBody();
  UpdateAabb(b);
  if (frameChanged) RaiseBody(*rb, BodyEvent::FrameChanged);
}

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
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    if (!c) continue;
    Transform* t = c->transform();
    if (t->parent() != c->resolvedParent_) {
      // Moved to another parent: it may belong to another body now.
      RemoveCollider(c);
      AddCollider(c);
      continue;
    }
    int layer = LayerOf(c);
    if (layer != c->builtLayer_) {
      c->builtLayer_ = layer;
      if (c->body_ && !c->object_) UpdateLayerBits(c->body_);
      RefreshPairs(c->collisionObject());
    }
    if (t->version() == c->syncedVersion_) continue;
    c->syncedVersion_ = t->version();
    if (!NearScale(t->lossyScale(), c->builtScale_)) {
      RebuildColliderShape(c);
      continue;
    }
    if (c->object_) {
      PlaceOwnObject(c);
    } else if (Rigidbody* rb = c->body_) {
      if (c->gameObject() == rb->gameObject()) continue;
      btTransform now = *rb->comFrame_ * rb->compound_->getChildTransform(c->childIndex_);
      if (!NearPose(now, RelativePose(rb, c))) dirtyCompounds_.insert(rb);
    }
  }
  for (Rigidbody* rb : bodies_) {
    if (rb->transform()->version() != rb->syncedVersion_) SyncBody(rb);
    int depth = 0;
    for (Transform* t = rb->transform()->parent(); t; t = t->parent()) ++depth;
    if (depth != rb->depth_) {
      rb->depth_ = depth;
      bodiesSorted_ = false;
    }
  }
  if (!dirtyCompounds_.empty()) {
    std::vector<Rigidbody*> dirty(dirtyCompounds_.begin(), dirtyCompounds_.end());
    for (Rigidbody* rb : dirty) UpdateMassProperties(rb);
  }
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
  world_->stepSimulation(dt, 0, dt);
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
    rb->syncedVersion_ = t->version();
    for (Collider* c : rb->colliders_) c->syncedVersion_ = c->transform()->version();
  }
  inWriteBack_ = false;
  // Triggers riding on bodies follow them now, so the next step sees them in place.
  for (Collider* c : colliders_)
    if (c && c->object_ && c->body_ && c->transform()->version() != c->syncedVersion_) {
      c->syncedVersion_ = c->transform()->version();
      PlaceOwnObject(c);
    }
}

// ---- contacts -------------------------------------------------------------------------------

namespace {

enum class Phase { Enter, Stay, Exit };

// One manifold point, as the lower-id collider of its pair sees it.
struct PointRecord {
  uint64_t key;
  Collider* a;
  Collider* b;
  bool trigger;
  ContactPoint contact;
  float impulse;
};

struct PendingEvent {
  Phase phase;
  bool trigger;
  Collider* a;
  Collider* b;
  int slotA, slotB;
  size_t first, count;  // contact records of the pair
  Vector3 impulseA;
};

}  // namespace

Vector3 PhysicsWorld::PreStepVelocity(const Collider* c) const {
  Rigidbody* rb = c->object_ ? nullptr : c->body_;
  return rb && rb->body_ ? rb->preVelocity_ : Vector3(0);
}

void PhysicsWorld::DropPairsOf(const Collider* c) {
  if (pairs_.empty()) return;
  std::erase_if(pairs_, [c](const auto& kv) { return kv.second->a == c || kv.second->b == c; });
}

bool PhysicsWorld::StillThere(const Collider* c, int slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < colliders_.size() &&
         colliders_[static_cast<size_t>(slot)] == c;
}

template <class F>
void PhysicsWorld::Deliver(Collider* self, int slot, F&& call) {
  // Raw pointers, re-checked before every call: a callback may destroy or disable anything.
  auto deliverTo = [&](GameObject* go) {
    std::vector<Component*> comps;
    comps.reserve(go->components().size());
    for (auto& c : go->components()) comps.push_back(c.get());
    for (size_t i = 0; i < comps.size(); ++i) {
      if (!StillThere(self, slot)) return;
      const auto& now = go->components();
      Component* comp = comps[i];
      bool present = i < now.size() && now[i].get() == comp;
      if (!present)
        for (auto& c : now) present = present || c.get() == comp;
      if (!present || !comp->isActiveAndEnabled()) continue;
      call(*comp);
    }
  };
  GameObject* own = self->gameObject();
  deliverTo(own);
  if (!StillThere(self, slot)) return;
  Rigidbody* rb = self->body_;
  if (rb && rb->gameObject() != own) deliverTo(rb->gameObject());
}

void PhysicsWorld::CollectAndDispatch() {
  static std::vector<PointRecord> points;
  static std::vector<PendingEvent> events;
  static Collision forA, forB;
  points.clear();
  events.clear();

  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!Ours(o0) || !Ours(o1)) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = ColliderOfPoint(o0, pt.m_index0);
      Collider* c1 = ColliderOfPoint(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger_ || c1->isTrigger_;
      if (pt.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      bool flip = c0->GetInstanceID() > c1->GetInstanceID();
      PointRecord r;
      r.key = PairKey(c0, c1);
      r.a = flip ? c1 : c0;
      r.b = flip ? c0 : c1;
      r.trigger = trigger;
      // Bullet's normal points from body 1 towards body 0.
      Vector3 n0 = FromBt(pt.m_normalWorldOnB);
      r.contact.normal = flip ? -n0 : n0;
      r.contact.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      r.contact.separation = pt.getDistance();
      r.contact.thisCollider = r.a;
      r.contact.otherCollider = r.b;
      r.impulse = pt.getAppliedImpulse();
      points.push_back(r);
    }
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const PointRecord& x, const PointRecord& y) { return x.key < y.key; });

  // Pairs in touch now, in key order; pairs_ becomes this set.
  std::unordered_map<uint64_t, std::unique_ptr<PairState>> next;
  next.reserve(pairs_.size() + 8);
  for (size_t i = 0; i < points.size();) {
    size_t end = i;
    Vector3 impulse(0);
    while (end < points.size() && points[end].key == points[i].key) {
      impulse += points[end].contact.normal * points[end].impulse;
      ++end;
    }
    const PointRecord& r = points[i];
    auto old = pairs_.find(r.key);
    bool known = old != pairs_.end();
    events.push_back({known ? Phase::Stay : Phase::Enter, r.trigger, r.a, r.b, r.a->slot_,
                      r.b->slot_, i, r.trigger ? 0 : end - i, impulse});
    if (known) {
      next.emplace(r.key, std::move(old->second));
      pairs_.erase(old);
    } else {
      next.emplace(r.key, std::make_unique<PairState>(PairState{r.a, r.b, r.trigger}));
    }
    i = end;
  }
  if (!pairs_.empty()) {
    std::vector<uint64_t> gone;
    for (auto& [key, state] : pairs_) gone.push_back(key);
    std::sort(gone.begin(), gone.end());
    for (uint64_t key : gone) {
      const PairState& st = *pairs_[key];
      events.push_back(
          {Phase::Exit, st.trigger, st.a, st.b, st.a->slot_, st.b->slot_, 0, 0, Vector3(0)});
    }
  }
  pairs_ = std::move(next);

  for (size_t k = 0; k < events.size(); ++k) {
    PendingEvent e = events[k];
    auto live = [&] { return StillThere(e.a, e.slotA) && StillThere(e.b, e.slotB); };
    if (!live()) continue;
    if (e.trigger) {
      auto tell = [&](Collider& other) {
        return [&](Component& c) {
          if (!live()) return;
          if (e.phase == Phase::Enter)
            c.OnTriggerEnter(other);
          else if (e.phase == Phase::Stay)
            c.OnTriggerStay(other);
          else
            c.OnTriggerExit(other);
        };
      };
      Deliver(e.a, e.slotA, tell(*e.b));
      if (!live()) continue;
      Deliver(e.b, e.slotB, tell(*e.a));
      continue;
    }
    Vector3 va = PreStepVelocity(e.a), vb = PreStepVelocity(e.b);
    auto describe = [](Collider* other, Collision& col) {
      col.collider = other;
      col.rigidbody = other->attachedRigidbody();
      col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
      col.gameObject = other->gameObject();
    };
    describe(e.b, forA);
    forA.relativeVelocity = va - vb;
    forA.impulse = e.impulseA;
    forA.contacts.clear();
    describe(e.a, forB);
    forB.relativeVelocity = vb - va;
    forB.impulse = -e.impulseA;
    forB.contacts.clear();
    for (size_t p = e.first; p < e.first + e.count; ++p) {
      const ContactPoint& cp = points[p].contact;
      forA.contacts.push_back(cp);
      forB.contacts.push_back({cp.point, -cp.normal, cp.separation, e.b, e.a});
    }
    auto tell = [&](const Collision& col) {
      return [&](Component& c) {
        if (!live()) return;
        if (e.phase == Phase::Enter)
          c.OnCollisionEnter(col);
        else if (e.phase == Phase::Stay)
          c.OnCollisionStay(col);
        else
          c.OnCollisionExit(col);
      };
    };
    Deliver(e.a, e.slotA, tell(forA));
    if (!live()) continue;
    Deliver(e.b, e.slotB, tell(forB));
  }
}

// ---- queries --------------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const Collider* c, const QueryFilter& f) const {
  if (!c || !c->inWorld() || c == f.ignoreCollider) return false;
  if (f.ignoreBody && c->body_ == f.ignoreBody) return false;
  if (!((f.layerMask >> LayerOf(c)) & 1u)) return false;
  if (c->isTrigger_) {
    if (f.triggers == QueryTriggerInteraction::Ignore) return false;
    if (f.triggers == QueryTriggerInteraction::UseGlobal && !queriesHitTriggers_) return false;
  }
  return true;
}

bool PhysicsWorld::ObjectMayAccept(const btCollisionObject* o, const QueryFilter& f) const {
  if (!Ours(o)) return false;
  if (o->getUserIndex() == kOwnObject)
    return Accepts(static_cast<Collider*>(o->getUserPointer()), f);
  auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
  return rb != f.ignoreBody && (rb->layersBits_ & f.layerMask) != 0;
}

float PhysicsWorld::RayLength(const btVector3& from, float maxDistance) const {
  if (std::isfinite(maxDistance)) return std::max(0.0f, maxDistance);
  btVector3 mn, mx;
  broadphase_->getBroadphaseAabb(mn, mx);
  float far = 0;
  for (int i = 0; i < 8; ++i) {
    btVector3 corner((i & 1) ? mx.x() : mn.x(), (i & 2) ? mx.y() : mn.y(),
                     (i & 4) ? mx.z() : mn.z());
    far = std::max(far, (corner - from).length());
  }
  return std::min(far + 1.0f, 1e7f);
}

namespace {

RaycastHit MakeHit(Collider* c, const btVector3& point, const btVector3& normal, float distance,
                   int triangle) {
  RaycastHit h;
  h.point = FromBt(point);
  btVector3 n = normal;
  if (n.length2() > 0) n.normalize();
  h.normal = FromBt(n);
  h.distance = distance;
  h.collider = c;
  h.rigidbody = c->attachedRigidbody();
  h.transform = h.rigidbody ? h.rigidbody->transform() : c->transform();
  auto* mesh = dynamic_cast<MeshCollider*>(c);
  h.triangleIndex = mesh && !mesh->convex() ? triangle : -1;
  return h;
}

// The shape's frame in doubles: the ray's origin and direction there.
struct LocalRay {
  glm::dvec3 o, d;
  glm::dmat3 basis;  // shape to world
};

LocalRay ToLocal(const btTransform& pose, const btVector3& origin, const btVector3& dir) {
  const btMatrix3x3& b = pose.getBasis();
  LocalRay r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.basis[j][i] = b[i][j];
  glm::dmat3 inv = glm::transpose(r.basis);
  r.o = inv * (glm::dvec3(origin.x(), origin.y(), origin.z()) -
               glm::dvec3(pose.getOrigin().x(), pose.getOrigin().y(), pose.getOrigin().z()));
  r.d = inv * glm::dvec3(dir.x(), dir.y(), dir.z());
  return r;
}

// Entry distance into a ball at c, or -1 when missed, behind, or the origin is inside.
double BallEntry(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& c, double r) {
  glm::dvec3 oc = o - c;
  double b = glm::dot(oc, d);
  double cc = glm::dot(oc, oc) - r * r;
  if (cc < 0) return -1;
  double disc = b * b - cc;
  if (disc < 0) return -1;
  double t = -b - std::sqrt(disc);
  return t >= 0 ? t : -1;
}

bool BoxEntry(const LocalRay& r, const btVector3& half, double& t, glm::dvec3& n) {
  double tmin = -1e300, tmax = 1e300;
  int axis = -1;
  double side = 0;
  for (int i = 0; i < 3; ++i) {
    double h = half[i];
    if (std::fabs(r.d[i]) < 1e-12) {
      if (std::fabs(r.o[i]) > h) return false;
      continue;
    }
    double t1 = (-h - r.o[i]) / r.d[i], t2 = (h - r.o[i]) / r.d[i];
    double s = -1;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      side = s;
    }
    tmax = std::min(tmax, t2);
  }
  if (axis < 0 || tmin > tmax || tmin < 0) return false;
  t = tmin;
  n = glm::dvec3(0);
  n[axis] = side;
  return true;
}

bool CapsuleEntry(const LocalRay& r, int up, double radius, double halfHeight, double& t,
                  glm::dvec3& n) {
  glm::dvec3 axis(0);
  axis[up] = 1;
  // Inside: the origin is within radius of the core segment.
  double along = std::clamp(r.o[up], -halfHeight, halfHeight);
  if (glm::length(r.o - axis * along) < radius) return false;
  t = -1;
  for (double end : {-halfHeight, halfHeight}) {
    double e = BallEntry(r.o, r.d, axis * end, radius);
    if (e >= 0 && (t < 0 || e < t)) {
      t = e;
      n = (r.o + r.d * e - axis * end) / radius;
    }
  }
  glm::dvec3 po = r.o - axis * r.o[up], pd = r.d - axis * r.d[up];
  double a = glm::dot(pd, pd);
  if (a > 1e-18) {
    double b = glm::dot(po, pd);
    double c = glm::dot(po, po) - radius * radius;
    double disc = b * b - a * c;
    if (c >= 0 && disc >= 0) {
      double e = (-b - std::sqrt(disc)) / a;
      double y = r.o[up] + r.d[up] * e;
      if (e >= 0 && std::fabs(y) <= halfHeight && (t < 0 || e < t)) {
        t = e;
        n = (po + pd * e) / radius;
      }
    }
  }
  return t >= 0;
}

}  // namespace

bool HasExactRaycast(const btCollisionShape& shape) {
  int type = shape.getShapeType();
  return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
         type == CAPSULE_SHAPE_PROXYTYPE;
}

bool ExactRaycast(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
                  const btVector3& dir, float maxDistance, float& distance, btVector3& normal) {
  LocalRay r = ToLocal(pose, origin, dir);
  double t = -1;
  glm::dvec3 n(0);
  bool hit = false;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      hit = BoxEntry(r, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      t = BallEntry(r.o, r.d, glm::dvec3(0), static_cast<const btSphereShape&>(shape).getRadius());
      hit = t >= 0;
      if (hit) n = glm::normalize(r.o + r.d * t);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      hit =
          CapsuleEntry(r, capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(), t, n);
      break;
    }
    default:
      return false;
  }
  if (!hit || t > maxDistance) return false;
  distance = t > 0 ? static_cast<float>(t) : 0.0f;  // no -0 from a start on the surface
  glm::dvec3 wn = r.basis * n;
  normal = btVector3(static_cast<btScalar>(wn.x), static_cast<btScalar>(wn.y),
                     static_cast<btScalar>(wn.z));
  return true;
}

// Bullet reports hulls and meshes; boxes, spheres and capsules are intersected here as the
// broadphase offers their objects, and Bullet's reports on them are dropped.
struct PhysicsWorld::RayCollector : btCollisionWorld::RayResultCallback {
  const PhysicsWorld* w;
  const QueryFilter* f;
  bool all;
  btVector3 from, dir;
  float length;
  struct Found {
    Collider* c;
    float distance;
    btVector3 point, normal;
    int triangle;
  };
  std::vector<Found> found;

  RayCollector(const PhysicsWorld* world, const QueryFilter* filter, bool collectAll,
               const btVector3& origin, const btVector3& unitDir, float rayLength)
      : w(world), f(filter), all(collectAll), from(origin), dir(unitDir), length(rayLength) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!w->ObjectMayAccept(o, *f)) return false;
    return const_cast<RayCollector*>(this)->TestExact(o);
  }

  // Intersects the object's exact shapes; true when Bullet still has others to test.
  bool TestExact(const btCollisionObject* o) {
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
      auto* cs = static_cast<const btCompoundShape*>(s);
      bool rest = false;
      for (int i = 0; i < cs->getNumChildShapes(); ++i) {
        const btCollisionShape* child = cs->getChildShape(i);
        if (!HasExactRaycast(*child)) {
          rest = rest || child->getShapeType() != EMPTY_SHAPE_PROXYTYPE;
          continue;
        }
        auto* c = static_cast<Collider*>(child->getUserPointer());
        if (c && w->Accepts(c, *f))
          TestShape(c, *child, o->getWorldTransform() * cs->getChildTransform(i));
      }
      return rest;
    }
    if (!HasExactRaycast(*s)) return true;
    Collider* c = w->ColliderOf(o, -1);
    if (c && w->Accepts(c, *f)) TestShape(c, *s, o->getWorldTransform());
    return false;
  }

  void TestShape(Collider* c, const btCollisionShape& shape, const btTransform& pose) {
    float d;
    btVector3 n;
    if (ExactRaycast(shape, pose, from, dir, length, d, n)) Offer({c, d, from + dir * d, n, -1});
  }

  void Offer(const Found& e) {
    if (all) {
      for (Found& x : found)
        if (x.c == e.c) {
          if (e.distance < x.distance) x = e;
          return;
        }
      found.push_back(e);
      return;
    }
    if (!found.empty() && e.distance >= found[0].distance) return;
    found.assign(1, e);
    // Bullet skips what lies beyond the nearest hit so far.
    m_closestHitFraction = length > 0 ? std::min(1.0f, e.distance / length) : 0.0f;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = w->ColliderOf(r.m_collisionObject, r.m_localShapeInfo);
    if (!w->Accepts(c, *f) || (c->shape() && HasExactRaycast(*c->shape())))
      return m_closestHitFraction;
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    float d = r.m_hitFraction * length;
    Offer({c, d, from + dir * d, n, tri});
    return m_closestHitFraction;
  }
};

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           const QueryFilter& filter, RaycastHit* hit) {
  if (tornDown_) return false;
  if (!inStep_) Flush();
  float len = glm::length(direction);
  if (len < 1e-12f) return false;
  Vector3 dir = direction / len;
  btVector3 from = ToBt(origin);
  float length = RayLength(from, maxDistance);
  if (length <= 0) return false;
  btVector3 to = ToBt(origin + dir * length);
  RayCollector cb(this, &filter, false, from, ToBt(dir), length);
  world_->rayTest(from, to, cb);
  if (cb.found.empty()) return false;
  if (hit) {
    const auto& e = cb.found[0];
    *hit = MakeHit(e.c, e.point, e.normal, e.distance, e.triangle);
  }
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, const QueryFilter& filter) {
  std::vector<RaycastHit> out;
  if (tornDown_) return out;
  if (!inStep_) Flush();
  float len = glm::length(direction);
  if (len < 1e-12f) return out;
  Vector3 dir = direction / len;
  btVector3 from = ToBt(origin);
  float length = RayLength(from, maxDistance);
  if (length <= 0) return out;
  btVector3 to = ToBt(origin + dir * length);
  RayCollector cb(this, &filter, true, from, ToBt(dir), length);
  world_->rayTest(from, to, cb);
  for (const auto& e : cb.found)
    out.push_back(MakeHit(e.c, e.point, e.normal, e.distance, e.triangle));
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

struct PhysicsWorld::SweepCollector : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld* w;
  const QueryFilter* f;
  const std::vector<Collider*>* skip;
  bool all;
  struct Found {
    Collider* c;
    float fraction;
    btVector3 point, normal;
  };
  std::vector<Found> found;

  SweepCollector(const PhysicsWorld* world, const QueryFilter* filter,
                 const std::vector<Collider*>* skipped, bool collectAll)
      : w(world), f(filter), skip(skipped), all(collectAll) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return w->ObjectMayAccept(static_cast<btCollisionObject*>(proxy->m_clientObject), *f);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    Collider* c = w->ColliderOf(r.m_hitCollisionObject, r.m_localShapeInfo);
    if (!w->Accepts(c, *f)) return m_closestHitFraction;
    if (skip && std::find(skip->begin(), skip->end(), c) != skip->end())
      return m_closestHitFraction;
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (all) {
      for (Found& e : found)
        if (e.c == c) {
          if (r.m_hitFraction < e.fraction) e = {c, r.m_hitFraction, r.m_hitPointLocal, n};
          return m_closestHitFraction;
        }
      found.push_back({c, r.m_hitFraction, r.m_hitPointLocal, n});
      return m_closestHitFraction;
    }
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    found.assign(1, {c, r.m_hitFraction, r.m_hitPointLocal, n});
    return r.m_hitFraction;
  }
};

bool PhysicsWorld::Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                         const QueryFilter& filter, RaycastHit* hit, bool skipInitial) {
  if (tornDown_) return false;
  if (!inStep_) Flush();
  std::vector<Collider*> skipped;
  if (skipInitial)
    for (const Overlap& o : OverlapShape(shape, from, filter))
      if (o.depth <= 0) skipped.push_back(o.collider);
  SweepCollector cb(this, &filter, &skipped, false);
  world_->convexSweepTest(&shape, from, to, cb, 0);
  if (cb.found.empty()) return false;
  if (hit) {
    const auto& e = cb.found[0];
    float length = (to.getOrigin() - from.getOrigin()).length();
    *hit = MakeHit(e.c, e.point, e.normal, e.fraction * length, -1);
  }
  return true;
}

std::vector<RaycastHit> PhysicsWorld::SweepAll(const btConvexShape& shape, const btTransform& from,
                                               const btTransform& to, const QueryFilter& filter) {
  std::vector<RaycastHit> out;
  if (tornDown_) return out;
  if (!inStep_) Flush();
  btVector3 travel = to.getOrigin() - from.getOrigin();
  float length = travel.length();
  btVector3 back = length > 0 ? -travel / length : btVector3(0, 0, 0);
  std::vector<Collider*> skipped;
  for (const Overlap& o : OverlapShape(shape, from, filter))
    if (o.depth <= 0) {
      skipped.push_back(o.collider);
      out.push_back(MakeHit(o.collider, btVector3(0, 0, 0), back, 0, -1));
    }
  SweepCollector cb(this, &filter, &skipped, true);
  world_->convexSweepTest(&shape, from, to, cb, 0);
  for (const auto& e : cb.found)
    out.push_back(MakeHit(e.c, e.point, e.normal, e.fraction * length, -1));
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return out;
}

struct PhysicsWorld::OverlapCollector : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld* w;
  const QueryFilter* f;
  const btCollisionObject* query;
  std::vector<Overlap> found;

  OverlapCollector(const PhysicsWorld* world, const QueryFilter* filter, const btCollisionObject* q)
      : w(world), f(filter), query(q) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return w->ObjectMayAccept(static_cast<btCollisionObject*>(proxy->m_clientObject), *f);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    bool queryIsA = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = queryIsA ? w1 : w0;
    Collider* c = w->ColliderOf(other);
    if (!w->Accepts(c, *f)) return 0;
    // The normal points from B to A: out of the collider when the query shape is A.
    btVector3 n = queryIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    btVector3 p = queryIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
    float depth = cp.getDistance();
    for (Overlap& o : found)
      if (o.collider == c) {
        if (depth < o.depth) o = {c, FromBt(n), depth, FromBt(p)};
        return 0;
      }
    found.push_back({c, FromBt(n), depth, FromBt(p)});
    return 0;
  }
};

std::vector<PhysicsWorld::Overlap> PhysicsWorld::OverlapShape(const btCollisionShape& shape,
                                                              const btTransform& pose,
                                                              const QueryFilter& filter) {
  if (tornDown_) return {};
  if (!inStep_) Flush();
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  probe.setWorldTransform(pose);
  OverlapCollector cb(this, &filter, &probe);
  world_->contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](const Overlap& a, const Overlap& b) {
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
  });
  return std::move(cb.found);
}

}  // namespace engine
