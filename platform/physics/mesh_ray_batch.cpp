/*
 * Tests rays against Bullet triangle meshes using leaves gathered once for a region, instead of
 * walking a mesh's whole tree for each ray. Begin sets the region and decides whether earlier
 * results still serve; RayTest gathers a mesh when first met and tests its leaves, and HeldRayTest
 * runs a ray over what is already held. Each gathered mesh owns a range in two parallel arrays,
 * triangles and quantized boxes. What is held stays valid only while the shape build count and the
 * mesh's pose are unchanged.
 */
#include "platform/physics/mesh_ray_batch.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cstring>

#include "platform/physics/physics_world.h"

namespace engine {

namespace {

// Widens the region before it is searched: rounding in the move to the mesh's frame must never
// leave a ray's end outside what was gathered.
constexpr btScalar kGatherMargin = 0.05f;

// Bullet's bridge from a mesh's triangle test to the ray's result: the normal goes to world
// space and the result gets the triangle as its shape part.
struct Bridge : btTriangleRaycastCallback {
  // References only: a bridge must not outlive the ray test that made it.
  btCollisionWorld::RayResultCallback& result;
  const btCollisionObject& object;
  const btTransform& pose;

  Bridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r,
         const btCollisionObject& o, const btTransform& p)
      : btTriangleRaycastCallback(from, to, r.m_flags), result(r), object(o), pose(p) {}

  btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId,
                     int triangleIndex) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = partId;
    info.m_triangleIndex = triangleIndex;
    btVector3 normal = pose.getBasis() * hitNormalLocal;
    btCollisionWorld::LocalRayResult r(&object, &info, normal, hitFraction);
    // The normal is already in world space, which the true says. The returned fraction becomes the
    // new cut-off, so triangles farther away are then ignored. info lives only for this call.
    return result.addSingleResult(r, true);
  }
};

// Null when the mesh has no tree or an unquantized one, since the gathering reads quantized nodes.
// The cast is needed because Bullet's getter is not const.
btOptimizedBvh* TreeOf(const btBvhTriangleMeshShape& mesh) {
  btOptimizedBvh* bvh = const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh();
  return bvh && bvh->isQuantized() ? bvh : nullptr;
}

// The faces count as inside. Written as a negated test, so a NaN coordinate counts as outside.
bool Inside(const btVector3& p, const btVector3& mn, const btVector3& mx) {
  for (int i = 0; i < 3; ++i)
    if (!(p[i] >= mn[i] && p[i] <= mx[i])) return false;
  return true;
}

}  // namespace

// Forgets the searched box too, so Begin picks a new one. Restart keeps the box and takes the
// present build count, for use in the middle of a batch.
void MeshRayBatch::Drop() {
  gathered_.clear();
  leaves_.clear();
  boxes_.clear();
  searched_ = false;
}

void MeshRayBatch::Restart() {
  gathered_.clear();
  leaves_.clear();
  boxes_.clear();
  shapeBuilds_ = PhysicsWorld::shapeBuilds();
}

// A box is convex, so with both ends inside the whole ray is inside.
bool MeshRayBatch::Covers(const btVector3& from, const btVector3& to) const {
  return active_ && Inside(from, min_, max_) && Inside(to, min_, max_);
}

// Hands out an emptied list and the box to search. The list is marked as known at once, so the
// caller has to fill it.
std::vector<const btCollisionObject*>& MeshRayBatch::FillNearby(btVector3& searchMin,
                                                                btVector3& searchMax) {
  const btVector3 margin(kGatherMargin, kGatherMargin, kGatherMargin);
  searchMin = min_ - margin;
  searchMax = max_ + margin;
  nearby_.clear();
  nearbyKnown_ = true;
  return nearby_;
}

void MeshRayBatch::Begin(const Vector3& regionMin, const Vector3& regionMax) {
  min_ = btVector3(regionMin.x, regionMin.y, regionMin.z);
  max_ = btVector3(regionMax.x, regionMax.y, regionMax.z);
  active_ = true;
  // Things move between steps: the objects around the region are found again.
  nearbyKnown_ = false;
  const uint64_t builds = PhysicsWorld::shapeBuilds();
  // Checking the two extreme corners is enough, as both boxes are aligned to the world axes.
  if (searched_ && (builds != shapeBuilds_ || !Inside(min_, searchedMin_, searchedMax_) ||
                    !Inside(max_, searchedMin_, searchedMax_)))
    Drop();
  if (!searched_) {
    const btVector3 reach(kReach, kReach, kReach);
    // The extra reach lets the region drift by up to kReach on each side before a new search is
    // needed.
    searchedMin_ = min_ - reach;
    searchedMax_ = max_ + reach;
    shapeBuilds_ = builds;
    searched_ = true;
  }
}

const MeshRayBatch::Gathered& MeshRayBatch::Gather(const btCollisionObject& object,
                                                   const btBvhTriangleMeshShape& mesh) {
  ++searches_;
  // The leaves of this mesh start at the present end of the arrays; the count is set after the
  // walk.
  Gathered g{
      &object,        &mesh, object.getWorldTransform(), object.getWorldTransform().inverse(),
      leaves_.size(), 0};
  // The caller must have checked that TreeOf is not null, as RayTest does.
  btOptimizedBvh& bvh = *TreeOf(mesh);
  // The region's box in the mesh's frame.
  const btTransform& toLocal = g.toLocal;
  const btVector3 margin(kGatherMargin, kGatherMargin, kGatherMargin);
  // The wide searched box is used, not the present region, so the leaves also serve later regions
  // inside it.
  const btVector3 wmin = searchedMin_ - margin, wmax = searchedMax_ + margin;
  btVector3 lmin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), lmax = -lmin;
  // The bits of i choose the corner: i = 5 takes max x, min y and max z. The bounds of all eight
  // moved corners enclose the box even when the mesh is rotated.
  for (int i = 0; i < 8; ++i) {
    btVector3 corner((i & 1) ? wmax.x() : wmin.x(), (i & 2) ? wmax.y() : wmin.y(),
                     (i & 4) ? wmax.z() : wmin.z());
    btVector3 p = toLocal * corner;
    lmin.setMin(p);
    lmax.setMax(p);
  }
  lmin -= margin;
  lmax += margin;
  unsigned short qmin[3], qmax[3];
  // The last argument rounds the lower corner down and the upper one up, so quantizing cannot
  // shrink the box.
  bvh.quantizeWithClamp(qmin, lmin, 0);
  bvh.quantizeWithClamp(qmax, lmax, 1);

  // The tree's own order (a stackless walk of its node array), so each ray meets the leaves as
  // the mesh's walk would.
  const QuantizedNodeArray& nodes = bvh.getQuantizedNodeArray();
  // The root's escape index spans the whole tree. A root that is itself a leaf has none, so it
  // counts as one node.
  const int end = nodes.size() == 0 ? 0 : nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  const btStridingMeshInterface& meshInterface = *mesh.getMeshInterface();
  const btVector3& scaling = meshInterface.getScaling();
  int index = 0;
  while (index < end) {
    const btQuantizedBvhNode& node = nodes[index];
    bool overlap = testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, node.m_quantizedAabbMin,
                                                         node.m_quantizedAabbMax);
    if (node.isLeafNode()) {
      if (overlap) {
        LeafBox box;
        std::copy_n(node.m_quantizedAabbMin, 3, box.qmin);
        std::copy_n(node.m_quantizedAabbMax, 3, box.qmax);
        Leaf leaf;
        leaf.part = node.getPartId();
        leaf.triangle = node.getTriangleIndex();
        // Read as the mesh's walk reads a leaf's triangle.
        const unsigned char *vertexBase, *indexBase;
        int vertexCount, stride, indexStride, faceCount;
        PHY_ScalarType type, indexType;
        meshInterface.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, type, stride,
                                                       &indexBase, indexStride, faceCount,
                                                       indexType, leaf.part);
        const unsigned char* face = indexBase + leaf.triangle * indexStride;
        // Indices are 16-bit, 32-bit or else single bytes; vertices are floats or else doubles.
        // The scaled corners are copied, so later rays need not lock the mesh data.
        for (int j = 2; j >= 0; --j) {
          int vi = indexType == PHY_SHORT     ? reinterpret_cast<const unsigned short*>(face)[j]
                   : indexType == PHY_INTEGER ? reinterpret_cast<const int*>(face)[j]
                                              : face[j];
          if (type == PHY_FLOAT) {
            const float* p = reinterpret_cast<const float*>(vertexBase + vi * stride);
            leaf.v[j] =
                btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
          } else {
            const double* p = reinterpret_cast<const double*>(vertexBase + vi * stride);
            leaf.v[j] = btVector3(btScalar(p[0]) * scaling.getX(), btScalar(p[1]) * scaling.getY(),
                                  btScalar(p[2]) * scaling.getZ());
          }
        }
        meshInterface.unLockReadOnlyVertexBase(leaf.part);
        leaves_.push_back(leaf);
        // Pushed together with the leaf, so the same index finds both.
        boxes_.push_back(box);
      }
      ++index;
    } else {
      // An overlapping inner node is followed by its first child. Otherwise the escape index jumps
      // over its subtree: from node 4 with escape 7 to node 11.
      index += overlap ? 1 : node.getEscapeIndex();
    }
  }
  g.count = leaves_.size() - g.first;
  gathered_.push_back(g);
  // The reference is valid only until the next mesh is gathered or the list is cleared. A mesh
  // without leaves in the box is stored too, so it is not searched again.
  return gathered_.back();
}

// True means the ray was fully handled, even without a hit. False means the result was not touched
// and the mesh still has to be tested another way.
bool MeshRayBatch::RayTest(const btVector3& from, const btVector3& to,
                           const btCollisionObject& object,
                           btCollisionWorld::RayResultCallback& result) {
  if (!active_) return false;
  const btCollisionShape* shape = object.getCollisionShape();
  // This check is what makes the cast below valid; other shapes, scaled meshes included, are
  // turned down.
  if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
  const auto& mesh = *static_cast<const btBvhTriangleMeshShape*>(shape);
  btOptimizedBvh* bvh = TreeOf(mesh);
  if (!bvh || !Covers(from, to)) return false;
  const Gathered* g = nullptr;
  for (const Gathered& e : gathered_)
    if (e.object == &object && e.shape == shape) g = &e;
  // A shape built since Begin (the ray's own sync), or a mesh moved since it was searched: what
  // is held no longer holds.
  if (PhysicsWorld::shapeBuilds() != shapeBuilds_ ||
      (g && std::memcmp(&g->pose, &object.getWorldTransform(), sizeof(btTransform)) != 0)) {
    // Clears the entries g points into, hence the reset of g. Other meshes are gathered again when
    // a ray next meets them.
    Restart();
    g = nullptr;
  }
  if (!g) g = &Gather(object, mesh);

  TestLeaves(*g, *bvh, from, to, result);
  return true;
}

void MeshRayBatch::TestLeaves(const Gathered& g, const btOptimizedBvh& bvh, const btVector3& from,
                              const btVector3& to,
                              btCollisionWorld::RayResultCallback& result) const {
  // What Bullet's ray test of a triangle mesh object does, step by step, over the gathered
  // leaves instead of the whole tree.
  const btCollisionObject& object = *g.object;
  const btTransform& pose = object.getWorldTransform();
  const btVector3 source = g.toLocal * from;
  const btVector3 target = g.toLocal * to;
  Bridge bridge(source, target, result, object, pose);
  // Starts from the closest hit so far, so only nearer triangles are reported.
  bridge.m_hitFraction = result.m_closestHitFraction;

  btVector3 direction = target - source;
  direction.safeNormalize();
  // The ray's length, taken before direction is turned into reciprocals.
  const btScalar lambdaMax = direction.dot(target - source);
  for (int i = 0; i < 3; ++i)
    direction[i] =
        direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
  // Tells the box test which bound the ray meets first on each axis. A direction of (0, 0.6, -0.8)
  // has become (BT_LARGE_FLOAT, 1.67, -1.25), giving signs 0, 0, 1.
  const unsigned int sign[3] = {direction[0] < 0.0, direction[1] < 0.0, direction[2] < 0.0};
  btVector3 rayMin = source, rayMax = source;
  rayMin.setMin(target);
  rayMax.setMax(target);
  unsigned short qmin[3], qmax[3];
  bvh.quantizeWithClamp(qmin, rayMin, 0);
  bvh.quantizeWithClamp(qmax, rayMax, 1);

  for (size_t i = g.first; i < g.first + g.count; ++i) {
    const LeafBox& box = boxes_[i];
    // Cheap integer test first: it compares the box around the ray with the leaf's, and only the
    // survivors get the exact ray test.
    if (!testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, box.qmin, box.qmax)) continue;
    // The quantized box read back, as the walk reads it.
    const btVector3 bounds[2] = {bvh.unQuantize(box.qmin), bvh.unQuantize(box.qmax)};
    btScalar param = 1.0;
    if (!btRayAabb2(source, direction, sign, bounds, param, 0.0f, lambdaMax)) continue;
    const Leaf& leaf = leaves_[i];
    // processTriangle takes a non-const pointer, so it gets a copy.
    btVector3 triangle[3] = {leaf.v[0], leaf.v[1], leaf.v[2]};
    bridge.processTriangle(triangle, leaf.part, leaf.triangle);
  }
}

void MeshRayBatch::HeldRayTest(const btVector3& from, const btVector3& to,
                               btCollisionWorld::RayResultCallback& result) const {
  // Everything held was gathered at this shape count: while it stands, no object held has left
  // the world and no shape held was replaced, so the objects may be read.
  if (!searched_ || PhysicsWorld::shapeBuilds() != shapeBuilds_) return;
  for (const Gathered& g : gathered_) {
    // A hit at the very start of the ray cannot be beaten.
    if (result.m_closestHitFraction == 0) return;
    const btCollisionObject& object = *g.object;
    // A mesh that moved or changed shape is passed over; its entry stays, since this method
    // changes nothing held.
    if (object.getCollisionShape() != g.shape ||
        std::memcmp(&g.pose, &object.getWorldTransform(), sizeof(btTransform)) != 0)
      continue;
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    // Applies the result's collision filter, which RayTest does not do itself. An object without a
    // proxy is not in the broadphase and is skipped.
    if (!proxy || !result.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) continue;
    // TreeOf cannot be null here: only meshes with a quantized tree are gathered, and the shape is
    // unchanged.
    TestLeaves(g, *TreeOf(*static_cast<const btBvhTriangleMeshShape*>(g.shape)), from, to, result);
  }
}

}  // namespace engine
