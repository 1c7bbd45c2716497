#pragma once
// The finish trigger of a ramp level: any car (AI cars too) or the character's ragdoll reaching
// it wins, and the win shot watches the last body that entered from `cameraPoint`. It keeps no
// latch of its own; the level event hub drops repeated wins.
#include "platform/core/component.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace tervane {

class RampModeCompleteTrigger : public engine::Component {
  ENGINE_COMPONENT(RampModeCompleteTrigger)
 public:
  // Where the ramp win camera stands.
  engine::Ref<engine::Transform> cameraPoint;
  // Not read: the ramp win shot lasts the mode's own 3 s.
  float lookDuration = 3;
  // The body that entered last.
  engine::Ref<engine::Rigidbody> lookAtTarget;

  void OnTriggerEnter(engine::Collider& other) override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
