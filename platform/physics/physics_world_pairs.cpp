// Which pairs of objects may touch: our own pairing rules at Bullet's broadphase, again before
// each narrowphase (rules can change while a pair exists) and per child of a compound; the layer
// matrix and the per-pair ignore list behind them.
#include "platform/physics/physics_world_internal.h"

namespace engine {

using namespace physics_internal;

// Bullet hooks: our pairing rules at the broadphase, again before each narrowphase.
bool PhysicsWorld::Callbacks::MayPair(const btCollisionObject* a, const btCollisionObject* b) {
  PhysicsWorld* w = Current();
  if (!w) return true;
  return w->ObjectsMayPair(a, b);
}

class PhysicsWorld::Callbacks::Filter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (a && b && Ours(a) && Ours(b)) return MayPair(a, b);
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
  }
};

std::unique_ptr<btOverlapFilterCallback> PhysicsWorld::MakePairFilter() {
  return std::make_unique<Callbacks::Filter>();
}

void PhysicsWorld::Callbacks::NearCallback(btBroadphasePair& pair,
                                           btCollisionDispatcher& dispatcher,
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

bool PhysicsWorld::Callbacks::ChildPairAllowed(const btCollisionShape* s0,
                                               const btCollisionShape* s1) {
  auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  if ((!c0 && s0->getShapeType() == EMPTY_SHAPE_PROXYTYPE) ||
      (!c1 && s1->getShapeType() == EMPTY_SHAPE_PROXYTYPE))
    return false;
  PhysicsWorld* w = Current();
  if (!c0 || !c1 || !w) return true;
  // A collider's shape carries its layer as of the last sync while it is in the world; with no
  // watched transform changed since, that is its layer now, and the colliders need not be read.
  const int l0 = s0->getUserIndex(), l1 = s1->getUserIndex();
  if (l0 >= 0 && l1 >= 0 && w->changed_.empty() && w->ignoredPairs_.empty())
    return (w->layerMatrix_[l0] >> l1) & 1u;
  return w->ShouldCollide(c0, c1);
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
  btOverlappingPairCache* cache = bt_->world->getPairCache();
  btBroadphasePair* pair = cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle());
  if (pair) {
    // Drops the pair's manifolds; the rules are asked again next step.
    cache->cleanOverlappingPair(*pair, bt_->dispatcher.get());
  } else if (!ignore) {
    // The broadphase turned the pair down once; make it look again.
    bt_->world->refreshBroadphaseProxy(oa);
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
  if (object->getBroadphaseHandle()) bt_->world->updateSingleAabb(object);
}

void PhysicsWorld::RefreshPairs(btCollisionObject* object) {
  if (object && object->getBroadphaseHandle()) bt_->world->refreshBroadphaseProxy(object);
}

void PhysicsWorld::RefreshAllPairs() {
  btCollisionObjectArray& all = bt_->world->getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i)
    if (Ours(all[i])) RefreshPairs(all[i]);
}

void PhysicsWorld::CleanPairs(btCollisionObject* object) {
  if (object && object->getBroadphaseHandle())
    bt_->world->getPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                    bt_->dispatcher.get());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  if (bt_->world) bt_->world->setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_) {
    rb->ApplySettingsToBody();
    rb->Wake();
  }
}

}  // namespace engine
