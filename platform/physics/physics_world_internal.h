#pragma once
// What the physics world's own files share: Bullet's side of the world, the marks our Bullet
// objects carry, and small pose helpers. Not for code outside platform/physics/.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace physics_internal {

// Contacts this close count as touching (Bullet keeps points a little beyond contact).
constexpr float kContactOffset = 0.01f;
// User index of our Bullet objects: a collider's own object, or a body.
constexpr int kOwnObject = 1;
constexpr int kBodyObject = 2;
// Contact points carry the collider's slot in their index fields, below Bullet's own values.
constexpr int EncodeSlot(int slot) { return -(slot + 2); }
constexpr int DecodeSlot(int index) { return -index - 2; }

inline btTransform PoseOf(const Transform* t) {
  return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

inline bool NearPose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-6f;
}

inline bool NearScale(const Vector3& a, const Vector3& b) {
  Vector3 d = glm::abs(a - b);
  return d.x < 1e-6f && d.y < 1e-6f && d.z < 1e-6f;
}

inline uint64_t PairKey(const Object* a, const Object* b) {
  uint32_t ia = static_cast<uint32_t>(a->GetInstanceID());
  uint32_t ib = static_cast<uint32_t>(b->GetInstanceID());
  if (ia > ib) std::swap(ia, ib);
  return (static_cast<uint64_t>(ia) << 32) | ib;
}

inline int LayerOf(const Collider* c) { return c->gameObject()->layer() & 31; }

inline bool Ours(const btCollisionObject* o) {
  return o->getUserIndex() == kOwnObject || o->getUserIndex() == kBodyObject;
}

// The collider a ray or sweep result names (the shape info may be null).
inline Collider* HitCollider(const PhysicsWorld& w, const btCollisionObject* object,
                             const btCollisionWorld::LocalShapeInfo* info) {
  return w.ColliderOfPart(object, info ? info->m_shapePart : -1, info ? info->m_triangleIndex : -1);
}

}  // namespace physics_internal

// Bullet's objects behind the world.
struct PhysicsWorld::Backend {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
};

// A pair in touch after the last step; a is the collider with the lower instance id.
struct PhysicsWorld::PairState {
  uint64_t key = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
};

// Bullet's hooks into the world (pairing rules, contact materials, the end-of-tick sweep). The
// world installs them and owns them: leave them alone.
struct PhysicsWorld::Callbacks {
  class Filter;
  struct SweptSphere;
  static bool MayPair(const btCollisionObject* a, const btCollisionObject* b);
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  static bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b);
  static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                           int index0, const btCollisionObjectWrapper* w1, int part1, int index1);
  static void AfterTick(btDynamicsWorld* world, btScalar);
};

// The step's contact lists, kept between steps so their storage is reused.
struct PhysicsWorld::ContactBuffers {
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

  std::vector<PointRecord> points;
  std::vector<PendingEvent> events;
  std::vector<PairState> nextPairs, gonePairs;
  Collision forA, forB;
  // A component list per nesting level of delivery (a callback may step the world again).
  std::deque<std::vector<Component*>> componentLists;
  size_t deliveryDepth = 0;
};

}  // namespace engine
