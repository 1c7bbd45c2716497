// Queries: rays, sweeps and overlaps against the world, through our filters; boxes, spheres and
// capsules are hit exactly (exact_raycast.h), Bullet's reports on them are dropped.
#include <algorithm>
#include <cmath>

#include "platform/physics/exact_raycast.h"
#include "platform/physics/mesh_ray_batch.h"
#include "platform/physics/physics_world_internal.h"

namespace engine {

using namespace physics_internal;

// ---- queries --------------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const Collider* c, const QueryFilter& f) const {
  // A null collider is refused here, so callers can pass on a lookup's result unchecked.
  if (!c || !c->inWorld() || c == f.ignoreCollider) return false;
  // The ignored body is tested for null first; otherwise a filter without one would refuse every
  // collider that has no body.
  if (f.ignoreBody && c->body_ == f.ignoreBody) return false;
  if (!((f.layerMask >> LayerOf(c)) & 1u)) return false;
  // Ignore refuses triggers, UseGlobal leaves it to queriesHitTriggers_, and any other value lets
  // them through.
  if (c->isTrigger_) {
    if (f.triggers == QueryTriggerInteraction::Ignore) return false;
    if (f.triggers == QueryTriggerInteraction::UseGlobal && !queriesHitTriggers_) return false;
  }
  return true;
}

// A coarse test per Bullet object. For a body it only asks whether some collider's layer is in the
// mask, so a yes must be followed by Accepts on the collider actually hit. With colliders on
// layers 3 and 8, layersBits_ is 0x108: a mask of 0x8 lets the body in, yet the layer 8 collider
// must still be refused. Trigger settings and ignoreCollider are not looked at for bodies either.
bool PhysicsWorld::ObjectMayAccept(const btCollisionObject* o, const QueryFilter& f) const {
  if (!Ours(o)) return false;
  if (o->getUserIndex() == kOwnObject)
    return Accepts(static_cast<Collider*>(o->getUserPointer()), f);
  auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
  return rb != f.ignoreBody && (rb->layersBits_ & f.layerMask) != 0;
}

// Gives a ray a usable finite length. A finite distance is only clamped at zero; a non-finite one
// becomes the distance to the farthest corner of the broadphase bounds plus 1, capped at 1e7. From
// the centre of bounds reaching 10 each way that is about 17.3 + 1 = 18.3.
float PhysicsWorld::RayLength(const btVector3& from, float maxDistance) const {
  if (std::isfinite(maxDistance)) return std::max(0.0f, maxDistance);
  btVector3 mn, mx;
  bt_->broadphase->getBroadphaseAabb(mn, mx);
  float far = 0;
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick the max or min side per axis: i = 5 gives max x, min y, max z.
    btVector3 corner((i & 1) ? mx.x() : mn.x(), (i & 2) ? mx.y() : mn.y(),
                     (i & 4) ? mx.z() : mn.z());
    far = std::max(far, (corner - from).length());
  }
  return std::min(far + 1.0f, 1e7f);
}

// Turns a query's arguments into Bullet's end points, a unit direction and the length that hit
// fractions are scaled by. The outputs may be used only after true: a failure can leave some of
// them unset. A zero or negative finite distance fails.
bool PhysicsWorld::RayEnds(const Vector3& origin, const Vector3& direction, float maxDistance,
                           btVector3& from, btVector3& to, Vector3& dir, float& length) {
  // Must come before RayLength, which reads the broadphase bounds. It is left out while inStep_ is
  // set.
  if (!inStep_) Flush();
  float len = glm::length(direction);
  if (len < 1e-12f) return false;
  dir = direction / len;
  from = ToBt(origin);
  length = RayLength(from, maxDistance);
  if (length <= 0) return false;
  to = ToBt(origin + dir * length);
  return true;
}

namespace {

// Builds the public hit from a collector's record. The collider must not be null. A zero normal
// stays zero, as normalizing it would divide by zero, and the transform is the body's when the
// collider has one.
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
  // Only a concave mesh collider's shape is a triangle mesh (a hull or an empty shape else).
  const btCollisionShape* shape = c->shape();
  // The index is passed on for triangle meshes only, because Bullet uses the same field for the
  // child number when it reports a hit on a compound's child.
  h.triangleIndex = shape && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE ? triangle : -1;
  return h;
}

}  // namespace

// Hits arrive by two routes that both end in Offer: shapes with an exact test are intersected
// inside needsCollision, while Bullet or the batch reports on the others through addSingleResult.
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
  std::vector<Found> found;  // every collider's nearest hit (all)
  Found best{};              // the nearest hit (not all): no allocation per ray
  bool hasBest = false;
  MeshRayBatch* batch = nullptr;  // serves triangle meshes when set
  // Read only when batch is set, so whoever sets batch must set this too; RaycastAll sets neither.
  btVector3 to;

  RayCollector(const PhysicsWorld* world, const QueryFilter* filter, bool collectAll,
               const btVector3& origin, const btVector3& unitDir, float rayLength)
      : w(world), f(filter), all(collectAll), from(origin), dir(unitDir), length(rayLength) {}

  // Bullet asks this before testing an object, and the exact tests are done on the spot. The hook
  // is const, hence the cast to record hits. False means nothing is left for Bullet to test, not
  // that the object was missed.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!w->ObjectMayAccept(o, *f)) return false;
    return const_cast<RayCollector*>(this)->TestExact(o);
  }

  // A batched ray whose region holds at most one object the filter accepts: only that one can
  // report anything, so it is visited as the broadphase would visit it, without the walk. False
  // when the walk is needed.
  bool VisitAlone() {
    if (!batch || !batch->Covers(from, to)) return false;
    // The list is gathered without applying the filter, so it does not depend on this ray's
    // filter; the loop below applies that.
    if (!batch->nearbyKnown()) {
      struct Near : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*>* out;
        bool process(const btBroadphaseProxy* p) override {
          out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
          return true;
        }
      } near;
      btVector3 mn, mx;
      near.out = &batch->FillNearby(mn, mx);
      w->bt_->broadphase->aabbTest(mn, mx, near);
    }
    const btCollisionObject* only = nullptr;
    for (const btCollisionObject* o : batch->nearby()) {
      if (!w->ObjectMayAccept(o, *f)) continue;
      // A second candidate means the normal walk has to be done. Nothing has been offered yet, so
      // no hit is counted twice.
      if (only) return false;
      only = o;
    }
    // Reached with one candidate or none. With none, the ray is finished as a miss and the walk is
    // still skipped.
    batch->CountAlone();
    auto* object = const_cast<btCollisionObject*>(only);
    // Same order as in Bullet's walk: needsCollision tests the exact shapes first, and
    // rayTestSingle runs only if it leaves something over.
    if (object && m_closestHitFraction != 0 && needsCollision(object->getBroadphaseHandle())) {
      btTransform fromT(btMatrix3x3::getIdentity(), from), toT(btMatrix3x3::getIdentity(), to);
      btCollisionWorld::rayTestSingle(fromT, toT, object, object->getCollisionShape(),
                                      object->getWorldTransform(), *this);
    }
    return true;
  }

  // Intersects the object's exact shapes; true when Bullet still has others to test.
  bool TestExact(const btCollisionObject* o) {
    const btCollisionShape* s = o->getCollisionShape();
    // Children are sorted one by one. For a box and a hull without an exact test, the box is
    // intersected here and the hull makes rest true; Bullet then tests the whole compound, and
    // addSingleResult drops its report on the box. Empty children never ask for Bullet's pass.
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
    // When the batch takes the mesh, Bullet must not test it as well. Without a batch, or when it
    // declines, the answer is true and Bullet does the work.
    if (!HasExactRaycast(*s)) return !(batch && batch->RayTest(from, to, *o, *this));
    Collider* c = w->ColliderOf(o, -1);
    if (c && w->Accepts(c, *f)) TestShape(c, *s, o->getWorldTransform());
    return false;
  }

  // The hit point is from + dir * d, which relies on dir having unit length. Exact hits carry no
  // triangle, hence -1.
  void TestShape(Collider* c, const btCollisionShape& shape, const btTransform& pose) {
    float d;
    btVector3 n;
    if (ExactRaycast(shape, pose, from, dir, length, d, n)) Offer({c, d, from + dir * d, n, -1});
  }

  // When collecting all, each collider keeps one entry, its nearest, and m_closestHitFraction is
  // left alone so that farther objects are still reported. Otherwise only the best hit stays, a
  // tie keeps the earlier one, and the fraction shrinks: a hit at 10 on a ray of 50 sets it to
  // 0.2.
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
    if (hasBest && e.distance >= best.distance) return;
    best = e;
    hasBest = true;
    // Bullet skips what lies beyond the nearest hit so far.
    m_closestHitFraction = length > 0 ? std::min(1.0f, e.distance / length) : 0.0f;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = HitCollider(*w, r.m_collisionObject, r.m_localShapeInfo);
    // Shapes with an exact test were already offered from needsCollision; taking Bullet's report
    // too would let its approximate distance compete with the exact one.
    if (!w->Accepts(c, *f) || (c->shape() && HasExactRaycast(*c->shape())))
      return m_closestHitFraction;
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    // Bullet reports a fraction of the segment: 0.25 on a ray of 40 is a distance of 10.
    float d = r.m_hitFraction * length;
    Offer({c, d, from + dir * d, n, tri});
    return m_closestHitFraction;
  }
};

// Finds the nearest hit. hit may be null when only the yes or no matters, and it is left untouched
// on a miss.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           const QueryFilter& filter, RaycastHit* hit, MeshRayBatch* batch) {
  if (tornDown_) return false;
  btVector3 from, to;
  Vector3 dir;
  float length;
  if (!RayEnds(origin, direction, maxDistance, from, to, dir, length)) return false;
  RayCollector cb(this, &filter, false, from, ToBt(dir), length);
  cb.batch = batch;
  cb.to = to;
  if (!cb.VisitAlone()) bt_->world->rayTest(from, to, cb);
  if (!cb.hasBest) return false;
  if (hit) {
    const auto& e = cb.best;
    *hit = MakeHit(e.c, e.point, e.normal, e.distance, e.triangle);
  }
  return true;
}

// Returns one hit per collider, nearest first. Hits at equal distance come in no particular order.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, const QueryFilter& filter) {
  std::vector<RaycastHit> out;
  if (tornDown_) return out;
  btVector3 from, to;
  Vector3 dir;
  float length;
  if (!RayEnds(origin, direction, maxDistance, from, to, dir, length)) return out;
  RayCollector cb(this, &filter, true, from, ToBt(dir), length);
  bt_->world->rayTest(from, to, cb);
  for (const auto& e : cb.found)
    out.push_back(MakeHit(e.c, e.point, e.normal, e.distance, e.triangle));
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

// Whether a hit reported would be one RaycastAll keeps, on something not attached to `except`;
// the first such hit ends the test.
struct PhysicsWorld::OtherHitCollector : btCollisionWorld::RayResultCallback {
  const PhysicsWorld* w;
  const QueryFilter* f;
  // Compared with each hit's attached body, so null leaves out the colliders that have no body.
  const Rigidbody* except;
  bool found = false;

  OtherHitCollector(const PhysicsWorld* world, const QueryFilter* filter, const Rigidbody* body)
      : w(world), f(filter), except(body) {}

  // Only colliders' own objects: the meshes a batch holds are those.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->getUserIndex() == kOwnObject && w->ObjectMayAccept(o, *f);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    Collider* c = HitCollider(*w, r.m_collisionObject, r.m_localShapeInfo);
    // Exact shapes are passed over here as in RayCollector; RaycastHitsOther finds them through
    // RaycastAll.
    if (!w->Accepts(c, *f) || (c->shape() && HasExactRaycast(*c->shape())) ||
        c->attachedRigidbody() == except)
      return m_closestHitFraction;
    found = true;
    m_closestHitFraction = 0;
    return 0;
  }
};

// The held meshes can only settle the answer early with a yes. When they give no hit, the full
// RaycastAll decides. All hits are needed there, since the nearest may belong to the excepted body
// while another lies behind it.
bool PhysicsWorld::RaycastHitsOther(const Vector3& origin, const Vector3& direction,
                                    float maxDistance, const QueryFilter& filter,
                                    const Rigidbody* except, const MeshRayBatch* held) {
  if (tornDown_) return false;
  if (held) {
    // The ray as RaycastAll casts it.
    btVector3 from, to;
    Vector3 dir;
    float length;
    if (!RayEnds(origin, direction, maxDistance, from, to, dir, length)) return false;
    OtherHitCollector cb(this, &filter, except);
    held->HeldRayTest(from, to, cb);
    if (cb.found) return true;
  }
  for (const RaycastHit& h : RaycastAll(origin, direction, maxDistance, filter))
    if (h.rigidbody != except) return true;
  return false;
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
  // In a sweep result m_hitPointLocal is already in world space despite its name, so it is stored
  // as it is; only the normal may need rotating.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    Collider* c = HitCollider(*w, r.m_hitCollisionObject, r.m_localShapeInfo);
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
    // Equal fractions pass this test, so on a tie the later report replaces the earlier one,
    // unlike in RayCollector.
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    found.assign(1, {c, r.m_hitFraction, r.m_hitPointLocal, n});
    return r.m_hitFraction;
  }
};

// Finds the first collider the moving shape meets. With skipInitial, colliders touched or
// penetrated at the start pose are left out, so the shape can move away from them without being
// stopped at once.
bool PhysicsWorld::Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                         const QueryFilter& filter, RaycastHit* hit, bool skipInitial) {
  if (tornDown_) return false;
  if (!inStep_) Flush();
  std::vector<Collider*> skipped;
  if (skipInitial)
    for (const Overlap& o : OverlapShape(shape, from, filter))
      if (o.depth <= 0) skipped.push_back(o.collider);
  SweepCollector cb(this, &filter, &skipped, false);
  bt_->world->convexSweepTest(&shape, from, to, cb, 0);
  if (cb.found.empty()) return false;
  if (hit) {
    const auto& e = cb.found[0];
    float length = (to.getOrigin() - from.getOrigin()).length();
    *hit = MakeHit(e.c, e.point, e.normal, e.fraction * length, -1);
  }
  return true;
}

// Colliders overlapped at the start come back with distance 0, a zero point and a normal against
// the travel. They are also skipped in the sweep, so none is listed twice.
std::vector<RaycastHit> PhysicsWorld::SweepAll(const btConvexShape& shape, const btTransform& from,
                                               const btTransform& to, const QueryFilter& filter) {
  std::vector<RaycastHit> out;
  if (tornDown_) return out;
  if (!inStep_) Flush();
  btVector3 travel = to.getOrigin() - from.getOrigin();
  float length = travel.length();
  // Without travel there is no direction to oppose; the zero vector avoids dividing by zero, and
  // MakeHit keeps it as it is.
  btVector3 back = length > 0 ? -travel / length : btVector3(0, 0, 0);
  std::vector<Collider*> skipped;
  for (const Overlap& o : OverlapShape(shape, from, filter))
    if (o.depth <= 0) {
      skipped.push_back(o.collider);
      out.push_back(MakeHit(o.collider, btVector3(0, 0, 0), back, 0, -1));
    }
  SweepCollector cb(this, &filter, &skipped, true);
  bt_->world->convexSweepTest(&shape, from, to, cb, 0);
  for (const auto& e : cb.found)
    out.push_back(MakeHit(e.c, e.point, e.normal, e.fraction * length, -1));
  // A stable sort keeps the starting overlaps, added first and in instance id order, ahead of
  // sweep hits that are also at distance 0.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return out;
}

// Keeps one entry per collider, its deepest contact, however many points Bullet reports for the
// pair.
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
    // This is a signed distance, negative when penetrating, so smaller is deeper: -0.03 replaces
    // -0.01. Bullet can also report points slightly apart with a positive value.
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

// The result can include colliders that are near but not touching, so callers needing real contact
// must check depth <= 0, as the sweeps do.
std::vector<PhysicsWorld::Overlap> PhysicsWorld::OverlapShape(const btCollisionShape& shape,
                                                              const btTransform& pose,
                                                              const QueryFilter& filter) {
  if (tornDown_) return {};
  if (!inStep_) Flush();
  // The probe lives only for this call and is never added to the world; contactTest needs just its
  // shape and pose.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  probe.setWorldTransform(pose);
  OverlapCollector cb(this, &filter, &probe);
  bt_->world->contactTest(&probe, cb);
  // Sorting by instance id makes the order independent of how the broadphase visits objects.
  std::sort(cb.found.begin(), cb.found.end(), [](const Overlap& a, const Overlap& b) {
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
  });
  // found is a member of cb, not a local variable, so without the move the vector would be copied.
  return std::move(cb.found);
}

}  // namespace engine
