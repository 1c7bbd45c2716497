#pragma once
// Pulls a camera in front of what it would look through. The component sits on the camera's
// pivot, which carries a trigger (on a kinematic body, so static level colliders pair with it):
// while the trigger overlaps something, or in the frame after it was left, the owning camera
// calls ExecuteOverlap, which casts from the followed target towards the wanted position and
// stops the pivot `offset` metres short of the last collider that entered.
#include "platform/core/component.h"
#include "platform/math/types.h"

namespace engine {
class Collider;
}

namespace tervane {

class CameraCollision : public engine::Component {
  ENGINE_COMPONENT(CameraCollision)
 public:
  // Distance kept in front of an obstacle (m).
  float offset = 0.3f;
  // Trigger colliders overlapping the pivot's trigger now.
  int isOverlap = 0;
  // Set when the count returns to 0; cleared by the next ExecuteOverlap.
  bool triggerExit = false;

  void ResetState();
  // The wanted pose: stored, and the pivot's local pose set to it.
  void SetLocalPositionAndRotation(const engine::Vector3& p, const engine::Quaternion& r);
  void ExecuteOverlap(const engine::Vector3& targetPosition);

  const engine::Vector3& wantedLocalPosition() const { return localPosition; }

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Fields(engine::FieldVisitor& v) override { v("offset", offset); }

 private:
  engine::Ref<engine::Collider> overlapCollider;
  engine::Vector3 localPosition{0, 0, 0};
  float raycastLength = 0;
};

}  // namespace tervane
