/*
 * Turns the static Physics calls into calls on the one PhysicsWorld and keeps no state of its own.
 * The world is fetched through PhysicsWorld::Get() on each use, which makes one when the engine
 * has none, so even a plain getter can bring a world into being. The Ray overloads unpack their
 * ray and end in the origin and direction versions. Mask and trigger mode travel as one
 * QueryFilter, and sphere queries also build a temporary Bullet sphere and its poses.
 */
#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world_internal.h"

namespace engine {

// The larger enum value picks the rule, so swapping the two materials gives the same result. With
// 0.6 (Average) and 0.2 (Minimum) the rule is Minimum and the result 0.2; were both Average it
// would be 0.4. Renumbering the enum changes which rule wins.
float PhysicMaterial::Combine(float a, PhysicMaterialCombine ca, float b,
                              PhysicMaterialCombine cb) {
  switch (std::max(ca, cb)) {
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
    case PhysicMaterialCombine::Average:
    default:
      return (a + b) * 0.5f;
  }
}

namespace {
// The trigger mode is passed on as given: UseGlobal is not resolved against queriesHitTriggers()
// here.
PhysicsWorld::QueryFilter Filter(uint32_t mask, QueryTriggerInteraction q) {
  PhysicsWorld::QueryFilter f;
  f.layerMask = mask;
  f.triggers = q;
  return f;
}
}  // namespace

Vector3 Physics::gravity() { return PhysicsWorld::Get()->gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get()->SetGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get()->queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get()->SetQueriesHitTriggers(hit); }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsWorld::Get()->IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return PhysicsWorld::Get()->GetIgnoreLayerCollision(layer1, layer2);
}
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  PhysicsWorld::Get()->IgnoreCollision(a, b, ignore);
}
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  return PhysicsWorld::Get()->GetIgnoreCollision(a, b);
}

void Physics::SyncTransforms() { PhysicsWorld::Get()->SyncTransforms(); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction q) {
  // The null hit says that only yes or no is wanted.
  return PhysicsWorld::Get()->Raycast(origin, direction, maxDistance, Filter(layerMask, q),
                                      nullptr);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
  return PhysicsWorld::Get()->Raycast(origin, direction, maxDistance, Filter(layerMask, q), &hit);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}
bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask, q);
}
// The segment's length becomes the ray's maximum distance, so nothing beyond `end` is hit. From
// (0,0,0) to (0,3,4) the length is 5 and the direction (0,0.6,0.8).
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       uint32_t layerMask, QueryTriggerInteraction q) {
  Vector3 d = end - start;
  float len = glm::length(d);
  // Points that coincide give no direction, and dividing by a zero length would make NaNs; `hit`
  // is left untouched.
  if (len < 1e-12f) return false;
  return Raycast(start, d / len, hit, len, layerMask, q);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction q) {
  return PhysicsWorld::Get()->RaycastAll(origin, direction, maxDistance, Filter(layerMask, q));
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction q) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}

namespace {
// Works out the start and end poses of a sweep, both unrotated. The direction need not be a unit
// vector: origin (1,0,0), direction (0,0,2) and distance 10 end at (1,0,10). On false neither pose
// has been written, so callers must return before using them.
bool SweepEnds(const Vector3& origin, const Vector3& direction, float maxDistance,
               btTransform& from, btTransform& to) {
  float len = glm::length(direction);
  if (len < 1e-12f) return false;
  // The default distance is infinity, which would put infinite or NaN coordinates into the end
  // pose, so a finite length stands in for it.
  float distance = std::isfinite(maxDistance) ? maxDistance : 1e5f;
  // A distance of zero passes and gives two equal poses.
  if (distance < 0) return false;
  from = btTransform(btQuaternion::getIdentity(), ToBt(origin));
  to = btTransform(btQuaternion::getIdentity(), ToBt(origin + direction / len * distance));
  return true;
}
}  // namespace

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask,
                         QueryTriggerInteraction q) {
  btTransform from, to;
  if (!SweepEnds(origin, direction, maxDistance, from, to)) return false;
  // A zero or negative radius becomes a tiny sphere instead of reaching Bullet.
  btSphereShape sphere(std::max(1e-4f, radius));
  return PhysicsWorld::Get()->Sweep(sphere, from, to, Filter(layerMask, q), &hit, true);
}
bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction q) {
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}
std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius,
                                               const Vector3& direction, float maxDistance,
                                               uint32_t layerMask, QueryTriggerInteraction q) {
  btTransform from, to;
  if (!SweepEnds(origin, direction, maxDistance, from, to)) return {};
  btSphereShape sphere(std::max(1e-4f, radius));
  return PhysicsWorld::Get()->SweepAll(sphere, from, to, Filter(layerMask, q));
}
std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               uint32_t layerMask, QueryTriggerInteraction q) {
  return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, q);
}

bool Physics::CheckSphere(const Vector3& position, float radius, uint32_t layerMask,
                          QueryTriggerInteraction q) {
  // Gathers the full list just to see whether it is empty, so it agrees with OverlapSphere for the
  // same mask and costs as much. The mask has to be passed on, since the two functions have
  // different defaults.
  return !OverlapSphere(position, radius, layerMask, q).empty();
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius,
                                              uint32_t layerMask, QueryTriggerInteraction q) {
  btSphereShape sphere(std::max(1e-4f, radius));
  std::vector<Collider*> out;
  // The world's list can hold entries with a positive depth, which are filtered out here: 0.01 is
  // dropped, while 0 (just touching) and -0.2 are kept.
  for (const auto& o : PhysicsWorld::Get()->OverlapShape(
           sphere, btTransform(btQuaternion::getIdentity(), ToBt(position)), Filter(layerMask, q)))
    if (o.depth <= 0) out.push_back(o.collider);
  return out;
}

}  // namespace engine
