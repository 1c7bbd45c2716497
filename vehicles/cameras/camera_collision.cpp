/*
 * Tracks the colliders overlapping the camera pivot and, when ExecuteOverlap is called, puts the
 * pivot in front of the obstacle or back at its wanted local position. The trigger callbacks only
 * record state, while SetLocalPositionAndRotation supplies the pose and the ray's reach.
 */
#include "vehicles/cameras/camera_collision.h"

#include "platform/core/transform.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"

namespace tervane {

void CameraCollision::Awake() {
  // Until a camera sets one, the wanted pose is where the scene put the pivot.
  localPosition = transform()->localPosition();
  raycastLength = engine::Vec3::Magnitude(localPosition);
}

void CameraCollision::OnTriggerEnter(engine::Collider& other) {
  overlapCollider = &other;
  ++isOverlap;
}

void CameraCollision::OnTriggerExit(engine::Collider&) {
  --isOverlap;
  if (isOverlap <= 0) {
    // An exit can arrive after ResetState has zeroed the count, which must not go negative.
    isOverlap = 0;
    triggerExit = true;
  }
}

void CameraCollision::ResetState() {
  isOverlap = 0;
  triggerExit = false;
}

void CameraCollision::SetLocalPositionAndRotation(const engine::Vector3& p,
                                                  const engine::Quaternion& r) {
  localPosition = p;
  raycastLength = engine::Vec3::Magnitude(p);
  transform()->SetLocalPositionAndRotation(p, r);
}

void CameraCollision::ExecuteOverlap(const engine::Vector3& targetPosition) {
  engine::Transform* pivot = transform();
  const engine::Vector3 dir = engine::Vec3::Normalize(pivot->position() - targetPosition);
  engine::RaycastHit hit;
  const engine::Collider* obstacle = overlapCollider.get();
  // The ray runs from the target towards the pivot. A hit 3 units out with an offset of 0.2 puts
  // the pivot 2.8 units from the target.
  if (obstacle && obstacle->Raycast(engine::Ray(targetPosition, dir), hit, raycastLength))
    pivot->SetPosition(hit.point - dir * offset);
  else
    pivot->SetLocalPosition(localPosition);
  triggerExit = false;
}

}  // namespace tervane
