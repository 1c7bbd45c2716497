#pragma once
// Boxes, spheres and capsules are intersected exactly: Bullet's own ray test casts against them
// with their collision margin and is off by up to a few centimetres.
#include <btBulletDynamicsCommon.h>

namespace engine {

bool HasExactRaycast(const btCollisionShape& shape);
// For a shape with HasExactRaycast: whether the ray (unit `dir`) enters the shape at `pose` from
// outside within maxDistance, with the distance and world normal there.
bool ExactRaycast(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
                  const btVector3& dir, float maxDistance, float& distance, btVector3& normal);

}  // namespace engine
