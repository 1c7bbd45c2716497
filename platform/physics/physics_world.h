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
// The world's work is split by job: physics_world.cpp (lifetime, listeners, lookups),
// physics_world_pairs.cpp (which objects may touch: pairing rules, layer matrix, ignored pairs),
// physics_world_bodies.cpp (registration, compound shapes, mass properties),
// physics_world_step.cpp (sync, the step, write-back, the fast-motion sweep),
// physics_world_contacts.cpp (contact materials, Enter/Stay/Exit), physics_world_queries.cpp
// (rays, sweeps, overlaps) and exact_raycast.cpp (exact ray entry into boxes, spheres and
// capsules). physics_world_internal.h holds what they share; Bullet's headers stay behind it.
//
// Every body's shape is a btCompoundShape (child i = colliders()[i], shifted into the body's
// centre-of-mass frame); static colliders and triggers are plain btCollisionObjects. Shapes carry
// their Collider in the user pointer. The world owns Bullet's global hooks (contact-added,
// compound child pairing) and the world's internal tick callback: leave them alone.
//
// Ownership: components own their Bullet objects (shapes, bodies); the world only adds and
// removes them, and on shutdown takes every object out and tells the components to let go.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/math/types.h"
#include "platform/physics/physics.h"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btTransform;
class btVector3;
struct btCollisionObjectWrapper;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class MeshRayBatch;
class Rigidbody;

class PhysicsWorld : public System, private Transform::ChangeWatcher {
 public:
  // The world, created and added to the engine on first use (also after a Shutdown/Init).
  static PhysicsWorld* Get();
  // The world if one is live, without creating one.
  static PhysicsWorld* Current();

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  btDiscreteDynamicsWorld* world();
  // Bullet's contact manifolds alive now (benchmarks report it).
  int ContactManifoldCount() const;
  // The simulation body of a registered Rigidbody (its compound brought up to date), or null.
  btRigidBody* BodyOf(Rigidbody* body);
  // The Rigidbody a Bullet object simulates, or null (static colliders, triggers, foreign).
  Rigidbody* RigidbodyOf(const btCollisionObject* object) const;
  // The collider of an object; for a body's compound, childIndex picks the child.
  Collider* ColliderOf(const btCollisionObject* object, int childIndex = -1) const;
  // The collider a ray or sweep result names, from its shape part and triangle index (-1 when
  // the result has none).
  Collider* ColliderOfPart(const btCollisionObject* object, int shapePart, int triangleIndex) const;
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

  // A batch (mesh_ray_batch.h) lets rays cast from one small region share their mesh search.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
               const QueryFilter& filter, RaycastHit* hit, MeshRayBatch* batch = nullptr);
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                     float maxDistance, const QueryFilter& filter);
  // Whether RaycastAll with these arguments reports a hit on something not attached to `except`
  // (null counts as something). The triangles `held` keeps from its wheels' rays are tried
  // first (a hit there is a hit of the whole ray); the full query only when they show none.
  bool RaycastHitsOther(const Vector3& origin, const Vector3& direction, float maxDistance,
                        const QueryFilter& filter, const Rigidbody* except,
                        const MeshRayBatch* held);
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
  // Collider shapes built and own objects taken out so far, by every world of the process: while
  // it stands, every shape Bullet holds is one that was there before (what was read from a shape
  // is still true of it) and every collider's own object seen before is still in the world.
  static uint64_t shapeBuilds() { return shapeBuilds_; }

  // System.
  void OnPhysicsStep(float dt) override;
  void OnAfterFixedSteps(float alpha) override;
  void OnObjectDestroyed(Object* object) override;
  void OnShutdown() override;

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Backend;
  struct Callbacks;
  struct ContactBuffers;
  struct PairState;
  struct Side;
  struct RayCollector;
  struct OtherHitCollector;
  struct SweepCollector;
  struct OverlapCollector;
  struct Watched;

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
  void SyncChanged();
  void SyncCollider(Collider* c);
  void SyncBodyMove(Rigidbody* rb);
  void PlaceMovedRiders();
  // Transforms that colliders and bodies sit on report their changes to the world.
  void Watch(Collider* c);
  void Unwatch(Collider* c);
  void Watch(Rigidbody* rb);
  void Unwatch(Rigidbody* rb);
  template <class User>
  void WatchUser(User* user);
  template <class User>
  void UnwatchUser(User* user);
  // The watched table: the cell of a transform (null when it has none), a new or found cell, and
  // a cell's removal.
  Watched* FindWatched(const Transform* t);
  Watched& InsertWatched(const Transform* t);
  void EraseWatched(Watched* cell);
  size_t WatchedHome(const Transform* t) const;
  void TransformChanged(Transform* t) override;
  void TransformGone(Transform* t) override;
  void DropWatches();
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
  // Syncs, then gives the ray's ends and unit direction; false when there is no ray to cast.
  bool RayEnds(const Vector3& origin, const Vector3& direction, float maxDistance,
               btVector3& from, btVector3& to, Vector3& dir, float& length);
  int SlotFor(Collider* c);
  bool ObjectsMayPair(const btCollisionObject* a, const btCollisionObject* b) const;
  bool ObjectMayAccept(const btCollisionObject* o, const QueryFilter& f) const;

  Collider* ColliderOfPoint(const btCollisionObject* object, int encodedOrIndex) const;
  static std::unique_ptr<btOverlapFilterCallback> MakePairFilter();

  std::unique_ptr<Backend> bt_;
  std::unique_ptr<ContactBuffers> contacts_;

  std::vector<Collider*> colliders_;  // by slot; null for free slots
  std::vector<int> freeSlots_;
  std::vector<Rigidbody*> bodies_;  // parents before children once sorted
  bool bodiesSorted_ = true;
  std::unordered_set<Rigidbody*> dirtyCompounds_;  // mass frame to recompute
  std::unordered_set<Collider*> pending_;          // to register again at the next sync

  // What sits on each watched transform, and the transforms changed since the last sync: a
  // sync visits those only, so queries cost the same however many colliders stand still. The
  // table is flat (open addressing, linear probing): a transform's first collider and first body
  // sit in its cell, so the usual transform is found and read in one place; any more of them
  // wait in watchedMore_.
  struct WatchedMore {
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
  };
  struct Watched {
    const Transform* transform = nullptr;  // null: a free cell
    Collider* collider = nullptr;          // null only while there is no collider on it
    Rigidbody* body = nullptr;             // null only while there is no body on it
    uint32_t more = 0;                     // 1 + index in watchedMore_, 0: none
  };
  std::vector<Watched> watched_;  // a power of two long, at most half full, or empty
  size_t watchedCount_ = 0;
  int watchedShift_ = 64;
  std::vector<WatchedMore> watchedMore_;
  std::vector<uint32_t> freeMore_;
  std::vector<Transform*> changed_;
  std::vector<Transform*> changedScratch_;
  std::vector<Collider*> movedColliders_;
  std::vector<Rigidbody*> movedBodies_;
  // Colliders in the world with an own object on a body (triggers riding on it).
  size_t riders_ = 0;

  Vector3 gravity_{0, -9.81f, 0};
  bool queriesHitTriggers_ = true;
  uint32_t layerMatrix_[32];
  std::unordered_set<uint64_t> ignoredPairs_;  // instance id pairs
  std::vector<PairState> pairs_;               // in key order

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
  inline static uint64_t shapeBuilds_ = 0;
};

}  // namespace engine
