#pragma once
// The one physics world of the engine: a System that owns the Bullet world, steps it once per
// fixed step and keeps bodies and transforms in sync both ways.
//
// One step (OnPhysicsStep): pending shape changes and transform writes reach the simulation ->
// pre-step callbacks (wheels, joint drives add their forces here) -> accumulated forces, drag,
// clamps and masks become velocities -> every body's velocity is recorded -> stepSimulation(dt,
// 0) (continuous bodies are swept at its end: Bullet's own sweep skips compound shapes) -> body
// poses are written to their transforms -> post-step callbacks -> trigger and collision
// callbacks.
//
// Every body's shape is a btCompoundShape (child i = colliders()[i], shifted into the body's
// centre-of-mass frame); static colliders and triggers are plain btCollisionObjects. Shapes carry
// their Collider in the user pointer. The world owns Bullet's global hooks (contact-added,
// compound child pairing) and the world's internal tick callback: leave them alone.
//
// Ownership: components own their Bullet objects (shapes, bodies); the world only adds and
// removes them, and on shutdown takes every object out and tells the components to let go.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/math/types.h"
#include "platform/physics/physics.h"

namespace engine {

class Collider;
class Rigidbody;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
  return btTransform(ToBt(q), ToBt(p));
}

// Boxes, spheres and capsules are intersected exactly: Bullet's own ray test casts against them
// with their collision margin and is off by up to a few centimetres.
bool HasExactRaycast(const btCollisionShape& shape);
// For a shape with HasExactRaycast: whether the ray (unit `dir`) enters the shape at `pose` from
// outside within maxDistance, with the distance and world normal there.
bool ExactRaycast(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
                  const btVector3& dir, float maxDistance, float& distance, btVector3& normal);

class PhysicsWorld : public System {
 public:
  // The world, created and added to the engine on first use (also after a Shutdown/Init).
  static PhysicsWorld* Get();
  // The world if one is live, without creating one.
  static PhysicsWorld* Current();

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  btDiscreteDynamicsWorld* world() { return world_.get(); }
  // The simulation body of a registered Rigidbody (its compound brought up to date), or null.
  btRigidBody* BodyOf(Rigidbody* body);
  // The Rigidbody a Bullet object simulates, or null (static colliders, triggers, foreign).
  Rigidbody* RigidbodyOf(const btCollisionObject* object) const;
  // The collider of an object; for a body's compound, childIndex picks the child.
  Collider* ColliderOf(const btCollisionObject* object, int childIndex = -1) const;
  // The collider a ray or sweep result names (LocalShapeInfo may be null).
  Collider* ColliderOf(const btCollisionObject* object,
                       const btCollisionWorld::LocalShapeInfo* info) const;
  // The collider behind a contact callback's wrapper (walks up compound and mesh wrappers).
  Collider* ColliderOf(const btCollisionObjectWrapper* wrapper) const;

  // Runs inside every step, in ascending order, before the simulation (or after it, post).
  using StepCallback = std::function<void(float dt)>;
  int AddPreStepCallback(StepCallback callback, int order = 0);
  void RemovePreStepCallback(int id);
  int AddPostStepCallback(StepCallback callback, int order = 0);
  void RemovePostStepCallback(int id);

  // Bodies entering or leaving the world, or changing their centre-of-mass frame (constraints
  // in body frames must follow). Removing is raised before the body leaves the Bullet world.
  enum class BodyEvent { Added, Removing, FrameChanged };
  using BodyListener = std::function<void(Rigidbody& body, BodyEvent event)>;
  int AddBodyListener(BodyListener listener);
  void RemoveBodyListener(int id);
  // Raised once when the world is torn down, before any object leaves it.
  int AddShutdownListener(std::function<void()> listener);
  void RemoveShutdownListener(int id);

  struct QueryFilter {
    uint32_t layerMask = LayerMask::kDefaultRaycastLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    const Rigidbody* ignoreBody = nullptr;
    const Collider* ignoreCollider = nullptr;
  };
  bool Accepts(const Collider* collider, const QueryFilter& filter) const;

  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
               const QueryFilter& filter, RaycastHit* hit);
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                     float maxDistance, const QueryFilter& filter);
  // Sweeps a convex shape; colliders it overlaps at `from` are skipped when skipInitial.
  bool Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
             const QueryFilter& filter, RaycastHit* hit, bool skipInitial = true);
  std::vector<RaycastHit> SweepAll(const btConvexShape& shape, const btTransform& from,
                                   const btTransform& to, const QueryFilter& filter);
  struct Overlap {
    Collider* collider = nullptr;
    // Moves the query shape out of the collider along it: normal * -depth.
    Vector3 normal{0, 0, 0};
    float depth = 0;  // negative while penetrating
    Vector3 point{0, 0, 0};
  };
  // Deepest contact per overlapping collider.
  std::vector<Overlap> OverlapShape(const btCollisionShape& shape, const btTransform& pose,
                                    const QueryFilter& filter);

  // The layer matrix and the ignored pairs.
  bool ShouldCollide(const Collider* a, const Collider* b) const;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // Pending shape rebuilds and transform writes reach the simulation.
  void SyncTransforms();
  bool inStep() const { return inStep_; }

  // System.
  void OnPhysicsStep(float dt) override;
  void OnObjectDestroyed(Object* object) override;
  void OnShutdown() override;

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Callbacks;
  struct PairState;
  struct Side;
  struct RayCollector;
  struct SweepCollector;
  struct OverlapCollector;

  // Registration, called by the components.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void RebuildColliderShape(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void MarkCompoundDirty(Rigidbody* rb);
  void FlushBody(Rigidbody* rb);
  void UpdateMassProperties(Rigidbody* rb);

  Rigidbody* ResolveBody(const Collider* c) const;
  btTransform RelativePose(const Rigidbody* rb, const Collider* c) const;
  void RebuildShape(Collider* c);
  void AttachChild(Rigidbody* rb, Collider* c);
  void DetachChild(Rigidbody* rb, Collider* c);
  void Reindex(Rigidbody* rb);
  void InsertOwnObject(Collider* c);
  void RemoveOwnObject(Collider* c);
  void PlaceOwnObject(Collider* c);
  void UpdateLayerBits(Rigidbody* rb);
  void UpdateAabb(btCollisionObject* object);
  void RefreshPairs(btCollisionObject* object);
  void RefreshAllPairs();
  void CleanPairs(btCollisionObject* object);
  void SyncBody(Rigidbody* rb);
  void Flush();
  void ApplyAccumulated(Rigidbody* rb, float dt);
  void ClampFastMotion();
  void WriteBack();
  void CollectAndDispatch();
  bool StillThere(const Collider* c, int slot) const;
  template <class F>
  void Deliver(Collider* self, int slot, F&& call);
  void DropPairsOf(const Collider* c);
  Vector3 PreStepVelocity(const Collider* c) const;
  void TearDown();
  void RaiseBody(Rigidbody& rb, BodyEvent e);
  float RayLength(const btVector3& from, float maxDistance) const;
  int SlotFor(Collider* c);
  bool ObjectsMayPair(const btCollisionObject* a, const btCollisionObject* b) const;
  bool ObjectMayAccept(const btCollisionObject* o, const QueryFilter& f) const;

  Collider* ColliderOfPoint(const btCollisionObject* object, int encodedOrIndex) const;
  static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                           int index0, const btCollisionObjectWrapper* w1, int part1, int index1);
  static bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<Collider*> colliders_;  // by slot; null for free slots
  std::vector<int> freeSlots_;
  std::vector<Rigidbody*> bodies_;  // parents before children once sorted
  bool bodiesSorted_ = true;
  std::unordered_set<Rigidbody*> dirtyCompounds_;  // mass frame to recompute
  std::unordered_set<Collider*> pending_;          // to register again at the next sync

  Vector3 gravity_{0, -9.81f, 0};
  bool queriesHitTriggers_ = true;
  uint32_t layerMatrix_[32];
  std::unordered_set<uint64_t> ignoredPairs_;  // instance id pairs
  std::unordered_map<uint64_t, std::unique_ptr<PairState>> pairs_;

  struct Entry {
    int id;
    int order;
    StepCallback fn;
  };
  std::vector<Entry> preCallbacks_;
  std::vector<Entry> postCallbacks_;
  std::vector<std::pair<int, BodyListener>> bodyListeners_;
  std::vector<std::pair<int, std::function<void()>>> shutdownListeners_;
  int nextId_ = 1;

  bool inStep_ = false;
  bool inWriteBack_ = false;
  bool tornDown_ = false;
};

}  // namespace engine
