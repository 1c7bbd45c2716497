/*
 * Gives each kind of collider its Bullet shape and answers bounds and ray queries against a single
 * collider. Setters that alter geometry store the value and call ShapeChanged, which marks the
 * shape dirty and asks the current world to rebuild it; BuildShape bakes the scale into the shape
 * and reports its offset from the transform. OnEnable registers with the world, while disabling,
 * destruction and the destructor take the collider out again. bounds and Raycast sync transforms
 * first, then find the shape's pose from the collider's own object or from its place in the body's
 * compound.
 */
#include "platform/physics/collider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/exact_raycast.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {
// Bullet keeps convex shapes this far apart; boxes keep it inside their extents.
constexpr float kBoxMargin = 0.04f;
// A hull's margin lies outside its points, so the hull collides slightly larger than its vertices.
constexpr float kHullMargin = 0.01f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

// The header only forward-declares btTransform, so the offset sits behind a pointer that both
// constructors have to fill.
Collider::Collider() : offset_(std::make_unique<btTransform>(btTransform::getIdentity())) {}

// Slot, body, shape and object keep their in-class defaults, so a copy starts outside the world
// with a dirty shape even when the source is registered.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger_(other.isTrigger_),
      offset_(std::make_unique<btTransform>(btTransform::getIdentity())),
      material_(other.material_) {}

// shape_ and object_ are still alive in this body, so the world can let go of them before they are
// freed. Members of subclasses are already gone, which is why MeshCollider leaves the world in its
// own destructor.
Collider::~Collider() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  PhysicsWorld* w = PhysicsWorld::Current();
  // A trigger has an object of its own, while a solid collider under a body is a compound child,
  // so a registered collider has to be taken out and added again. The flag has already changed
  // when RemoveCollider runs.
  if (w && inWorld()) {
    w->RemoveCollider(this);
    w->AddCollider(this);
  }
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
  // Material does not affect geometry, so the shape is not marked dirty.
  material_ = std::move(material);
}

// Uses the body resolved by the world if there is one, else searches the parents and caches the
// answer per structure version. A null answer is cached too, so static colliders do not repeat the
// walk.
Rigidbody* Collider::attachedRigidbody() const {
  if (body_) return body_;
  // Hits on static colliders ask this often; the answer holds until the structure changes.
  uint64_t version = GameObject::structureVersion();
  if (attachedStamp_ == version) return attachedCache_;
  attachedCache_ = nullptr;
  // Starts at the collider's own object and stops at the first Rigidbody, so the nearest one wins.
  for (Transform* t = transform(); t && !attachedCache_; t = t->parent())
    attachedCache_ = t->gameObject()->GetComponent<Rigidbody>();
  attachedStamp_ = version;
  return attachedCache_;
}

// The own object comes first because a trigger can have both an object and an attached body.
// Returns null when there is neither, which callers must check.
btCollisionObject* Collider::collisionObject() const {
  if (object_) return object_.get();
  if (body_ && body_->body_) return body_->body_.get();
  return nullptr;
}

Bounds Collider::bounds() const {
  Bounds b;
  PhysicsWorld* w = PhysicsWorld::Current();
  if (w) w->SyncTransforms();
  btCollisionObject* o = collisionObject();
  if (!o || !shape_) {
    b.center = transform()->position();
    return b;
  }
  btTransform pose = o->getWorldTransform();
  if (!object_) {
    // Without an object of its own the collider is a child of the body's compound, so the cast
    // holds and the world pose is the body's pose times the child's. childIndex_ must be valid
    // here.
    auto* compound = static_cast<btCompoundShape*>(o->getCollisionShape());
    pose = pose * compound->getChildTransform(childIndex_);
  }
  btVector3 mn, mx;
  shape_->getAabb(pose, mn, mx);
  b.SetMinMax(FromBt(mn), FromBt(mx));
  return b;
}

// Casts against this shape alone and leaves `hit` untouched on a miss. Boxes, spheres and capsules
// take the exact path, other shapes Bullet's own test.
bool Collider::Raycast(const Ray& query, RaycastHit& hit, float maxDistance) const {
  const Ray ray(query.origin, query.direction);  // a unit direction, even if set by hand
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) return false;
  w->SyncTransforms();
  btCollisionObject* o = collisionObject();
  // Ray leaves a zero direction at zero, so a squared length near 0 instead of 1 means there is
  // nothing to cast along.
  if (!o || !shape_ || glm::dot(ray.direction, ray.direction) < 1e-12f) return false;
  btTransform pose = o->getWorldTransform();
  if (!object_) {
    auto* compound = static_cast<btCompoundShape*>(o->getCollisionShape());
    pose = pose * compound->getChildTransform(childIndex_);
  }
  float length = maxDistance;
  if (!std::isfinite(length)) {
    btVector3 mn, mx;
    shape_->getAabb(pose, mn, mx);
    length = (FromBt(mx) - FromBt(mn)).length() +
             glm::length(FromBt(pose.getOrigin()) - ray.origin) + 1.0f;
  }
  Vector3 point, normal;
  float distance;
  if (HasExactRaycast(*shape_)) {
    btVector3 n;
    if (!ExactRaycast(*shape_, pose, ToBt(ray.origin), ToBt(ray.direction), length, distance, n))
      return false;
    point = ray.GetPoint(distance);
    normal = FromBt(n);
  } else {
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(length));
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // The collider's own shape and pose are passed in, not the object's root shape, so siblings in
    // the same compound cannot be hit.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), o, shape_.get(),
                                    pose, cb);
    if (!cb.hasHit()) return false;
    point = FromBt(cb.m_hitPointWorld);
    normal = FromBt(cb.m_hitNormalWorld);
    // Bullet reports a fraction of the segment from `from` to `to`; a fraction of 0.25 over a
    // length of 40 is a distance of 10.
    distance = cb.m_closestHitFraction * length;
  }
  hit = RaycastHit{};
  hit.point = point;
  hit.normal = glm::normalize(normal);
  hit.distance = distance;
  hit.collider = const_cast<Collider*>(this);
  hit.rigidbody = body_;
  // A hit on a collider with a body reports the body's transform, not that of the child object
  // holding the collider.
  hit.transform = body_ ? body_->transform() : transform();
  return true;
}

void Collider::Awake() {}

void Collider::OnEnable() {
  // Template objects never put their colliders in the world.
  if (gameObject()->isTemplate()) return;
  PhysicsWorld::Get()->AddCollider(this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

// Disabling, destroying and the destructor can each ask for removal, so RemoveCollider has to
// accept a collider that has already left.
void Collider::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

// The box, sphere and capsule overrides call this before visiting their own fields. The material
// is not visited.
void Collider::Fields(FieldVisitor& v) { v("isTrigger", isTrigger_); }

// Uses the volume of the shape's box in its own frame, or 0 before a shape exists. A shape whose
// box spans 2 by 1 by 3 weighs 6.
float Collider::MassWeight() const {
  if (!shape_) return 0;
  btVector3 mn, mx;
  shape_->getAabb(btTransform::getIdentity(), mn, mx);
  btVector3 d = mx - mn;
  return std::max(0.0f, d.x() * d.y() * d.z());
}

void Collider::LeaveWorld() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

// The flag records the change even when there is no world to rebuild the shape now. Two settings
// changed in a row ask for two rebuilds.
void Collider::ShapeChanged() {
  shapeDirty_ = true;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RebuildColliderShape(this);
}

// ---- box ------------------------------------------------------------------------------------

void BoxCollider::SetCenter(const Vector3& c) {
  // Stored before ShapeChanged, because the rebuild reads the new value; the other geometry
  // setters keep this order.
  center_ = c;
  ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}
void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("center", center_);
  v("size", size_);
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale,
                                                          btTransform& offset) {
  // A mirrored (negative) scale must still give positive extents: size (2, 1, 1) at scale (-1, 2,
  // 1) gives halves (1, 1, 0.5).
  Vector3 half = glm::abs(size_ * scale) * 0.5f;
  // Keeps a flat box from having zero thickness.
  half = glm::max(half, Vector3(1e-4f));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  float smallest = std::min(half.x, std::min(half.y, half.z));
  // The margin lies inside the extents, so a thin box needs a smaller one: a smallest half of 0.05
  // gives 0.025 instead of 0.04.
  box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
  // The centre keeps the sign of the scale, so mirroring moves the box to the other side of the
  // transform.
  offset = btTransform(btQuaternion::getIdentity(), ToBt(center_ * scale));
  return box;
}

float BoxCollider::MassWeight() const {
  Vector3 s = glm::abs(size_ * builtScale());
  return s.x * s.y * s.z;
}

// ---- sphere ---------------------------------------------------------------------------------

void SphereCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("center", center_);
  v("radius", radius_);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale,
                                                             btTransform& offset) {
  // A sphere stays round under uneven scale, so the largest axis decides: radius 0.5 at scale (1,
  // 3, 2) becomes 1.5.
  float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
  auto sphere = std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(radius_) * s));
  offset = btTransform(btQuaternion::getIdentity(), ToBt(center_ * scale));
  return sphere;
}

float SphereCollider::MassWeight() const {
  Vector3 sc = builtScale();
  // Same radius rule as BuildShape, without its lower limit.
  float r = std::fabs(radius_) * std::max(MaxAbs(sc.x, sc.y), std::fabs(sc.z));
  return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

// ---- capsule --------------------------------------------------------------------------------

void CapsuleCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  // The direction later indexes the scale vector, so it must stay within 0 to 2; 5 becomes 2.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}
void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("center", center_);
  v("radius", radius_);
  v("height", height_);
  v("direction", direction_);
}

namespace {
// Scale along the axis stretches the height, and the larger of the other two stretches the radius.
// Radius 0.5, height 2, axis Y and scale (1, 2, 3) give r = 1.5 and cylinder = 4 - 3 = 1. When the
// caps alone exceed the height, cylinder is 0 and the capsule becomes a sphere.
void CapsuleDims(const Vector3& scale, float radius, float height, int axis, float& r,
                 float& cylinder) {
  float along = std::fabs(scale[axis]);
  float across = axis == 0   ? MaxAbs(scale.y, scale.z)
                 : axis == 1 ? MaxAbs(scale.x, scale.z)
                             : MaxAbs(scale.x, scale.y);
  r = std::max(1e-4f, std::fabs(radius) * across);
  cylinder = std::max(0.0f, std::fabs(height) * along - 2.0f * r);
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale,
                                                              btTransform& offset) {
  float r, cylinder;
  CapsuleDims(scale, radius_, height_, direction_, r, cylinder);
  std::unique_ptr<btCollisionShape> shape;
  // Bullet has one class per axis, the plain one being Y, and takes the height without the caps.
  if (direction_ == 0)
    shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
  else if (direction_ == 2)
    shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
  else
    shape = std::make_unique<btCapsuleShape>(r, cylinder);
  offset = btTransform(btQuaternion::getIdentity(), ToBt(center_ * scale));
  return shape;
}

float CapsuleCollider::MassWeight() const {
  float r, cylinder;
  CapsuleDims(builtScale(), radius_, height_, direction_, r, cylinder);
  // The cylinder plus the two caps, which together make one full sphere.
  return Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

// ---- mesh -----------------------------------------------------------------------------------

MeshCollider::MeshCollider() = default;
// The mesh data is shared, but the built arrays are not copied, since the Bullet interface holds
// pointers into its own collider's arrays.
MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other), mesh_(other.mesh_), convex_(other.convex_) {}
// The shape reads the arrays: it leaves the world before they go.
MeshCollider::~MeshCollider() { LeaveWorld(); }

void MeshCollider::SetSharedMesh(std::shared_ptr<const MeshData> mesh) {
  // The old mesh can be released at once: hulls copy its points and concave shapes read the
  // collider's own arrays.
  mesh_ = std::move(mesh);
  ShapeChanged();
}
void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale,
                                                           btTransform& offset) {
  offset = btTransform::getIdentity();
  // An empty shape stands in for a missing mesh, so the caller still gets a valid pointer.
  if (!mesh_ || mesh_->vertices.empty()) return std::make_unique<btEmptyShape>();
  if (convex_) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the box update for each point, so recalcLocalAabb must follow the
    // loop.
    for (const Vector3& v : mesh_->vertices) hull->addPoint(ToBt(v * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    return hull;
  }
  const auto& tris = mesh_->triangles;
  int vertexCount = static_cast<int>(mesh_->vertices.size());
  // An earlier concave shape reads these same arrays, so it must not be used once a rebuild has
  // started.
  builtIndices_.clear();
  builtIndices_.reserve(tris.size());
  // Leftover indices that do not fill a triangle are dropped: 7 indices give 2 triangles. A
  // triangle with an index out of range is skipped, as Bullet would read outside the vertex array.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    int a = tris[i], b = tris[i + 1], c = tris[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
      continue;
    builtIndices_.insert(builtIndices_.end(), {a, b, c});
  }
  if (builtIndices_.empty()) {
    Log::Warning("MeshCollider '" + GetName() + "': the mesh has no valid triangle");
    return std::make_unique<btEmptyShape>();
  }
  builtVertices_.clear();
  builtVertices_.reserve(mesh_->vertices.size() * 3);
  // Every vertex is kept, even unused ones, so that the indices stay valid.
  for (const Vector3& v : mesh_->vertices) {
    Vector3 s = v * scale;
    builtVertices_.insert(builtVertices_.end(), {s.x, s.y, s.z});
  }
  // Bullet stores these pointers without copying, so neither vector may change while the shape is
  // in use.
  meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(builtIndices_.size() / 3), builtIndices_.data(), 3 * sizeof(int),
      vertexCount, builtVertices_.data(), 3 * sizeof(float));
  auto mesh = std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true, true);
  // Smooths contacts where convex shapes slide across shared triangle edges.
  edgeInfo_ = std::make_unique<btTriangleInfoMap>();
  // The shape keeps a pointer to the edge map, so edgeInfo_ has to live as long as the shape does.
  btGenerateInternalEdgeInfo(mesh.get(), edgeInfo_.get());
  return mesh;
}

}  // namespace engine
