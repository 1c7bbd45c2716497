#pragma once
// Rays cast together from one small region of the world (a car's wheels, every step). Each
// triangle mesh they meet is searched once for the whole region, and every ray then tests only
// the triangles found there. A ray still sees exactly what Bullet's own walk of the mesh would
// show it: the same triangles (a leaf counts when the ray's own quantized box and slab test pass,
// as in the walk), in the same order, through Bullet's own triangle test, with the same hit
// fraction carried in and out. So a batched ray's hit is the hit of the same ray cast alone.
//
// Only plain objects whose shape is a quantized btBvhTriangleMeshShape are served; everything
// else, and any ray leaving the region, goes through Bullet as usual.
//
// A batch kept from step to step (one per car) searches a wider box than its region and keeps
// what it found while the new regions stay inside that box, no shape has been built anywhere
// since (PhysicsWorld::shapeBuilds), and each mesh object still holds the same shape at the same
// pose; anything else and it searches again.
#include <btBulletDynamicsCommon.h>

class btOptimizedBvh;

#include <cstdint>
#include <vector>

#include "platform/math/types.h"

namespace engine {

class MeshRayBatch {
 public:
  // Gathered triangles are kept for regions up to this far (m) outside the first one.
  static constexpr float kReach = 0.75f;

  // A new region (world space) that the coming rays lie in; what was gathered before is kept
  // only where it still holds.
  void Begin(const Vector3& regionMin, const Vector3& regionMax);
  void End() { active_ = false; }
  bool active() const { return active_; }

  // Bullet's ray test of one collision object, for the ray from -> to (world space): when the
  // object is a triangle mesh this batch serves and the ray lies inside the region, reports the
  // hits to `result` as Bullet's test would and returns true; otherwise does nothing and returns
  // false.
  bool RayTest(const btVector3& from, const btVector3& to, const btCollisionObject& object,
               btCollisionWorld::RayResultCallback& result);

  // Whether the ray from -> to lies inside the region.
  bool Covers(const btVector3& from, const btVector3& to) const;

  // Bullet's ray test of the ray from -> to, wherever it lies, against only the triangles held
  // from earlier searches, of each held mesh that still holds and whose object
  // result.needsCollision accepts. Every hit reported is one the mesh's full test reports with
  // the same fraction carried in; hits on triangles not held are missed. Stops once the result's
  // closest fraction is 0. Works between steps too (no region needed).
  void HeldRayTest(const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& result) const;

  // The objects whose broadphase boxes meet the region (widened by a margin), found by the world
  // once per Begin: a ray inside the region can meet no other. When the query's filter accepts
  // at most one of them, the world visits that one alone instead of walking its broadphase.
  bool nearbyKnown() const { return nearbyKnown_; }
  const std::vector<const btCollisionObject*>& nearby() const { return nearby_; }
  std::vector<const btCollisionObject*>& FillNearby(btVector3& searchMin, btVector3& searchMax);
  void CountAlone() { ++aloneRays_; }

  // Triangles held now, over all meshes, searches of a mesh and rays that met one object alone
  // so far (tests read them).
  size_t gatheredTriangles() const { return leaves_.size(); }
  int searches() const { return searches_; }
  int aloneRays() const { return aloneRays_; }

 private:
  // One leaf of the mesh's tree near the region: its triangle as the mesh's own walk would read
  // it, one cache line (its quantized box is in boxes_).
  struct alignas(64) Leaf {
    btVector3 v[3];
    int part;
    int triangle;
  };
  // A leaf's quantized box alone, what a ray reads of every held leaf before it reads the leaf.
  struct LeafBox {
    unsigned short qmin[3];
    unsigned short qmax[3];
  };
  struct Gathered {
    const btCollisionObject* object;
    const btCollisionShape* shape;
    btTransform pose;     // the object's pose when searched
    btTransform toLocal;  // world to the mesh's frame, as Bullet's ray test computes it
    size_t first, count;
  };

  const Gathered& Gather(const btCollisionObject& object, const btBvhTriangleMeshShape& mesh);
  // The leaves of `g` the ray meets, through Bullet's triangle test, as the mesh's walk would.
  void TestLeaves(const Gathered& g, const btOptimizedBvh& bvh, const btVector3& from,
                  const btVector3& to, btCollisionWorld::RayResultCallback& result) const;

  void Drop();
  // Drops what is held but keeps the searched box, taking the shape count of now.
  void Restart();

  btVector3 min_{0, 0, 0}, max_{0, 0, 0};
  // The box searched (the region then, widened by kReach) and the shape count then.
  btVector3 searchedMin_{0, 0, 0}, searchedMax_{0, 0, 0};
  uint64_t shapeBuilds_ = 0;
  bool searched_ = false;
  int searches_ = 0;
  int aloneRays_ = 0;
  bool active_ = false;
  std::vector<const btCollisionObject*> nearby_;
  bool nearbyKnown_ = false;
  std::vector<Gathered> gathered_;
  std::vector<Leaf> leaves_;
  std::vector<LeafBox> boxes_;  // leaves_'s boxes, index for index
};

}  // namespace engine
