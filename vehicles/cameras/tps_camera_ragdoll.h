#pragma once
// A plain follow camera for a tumbling character: after all frame updates it stands `back`
// metres behind the target and `side` metres to its right and looks at it. The scenes use the
// on-foot camera for the ragdoll instead; this one stays for a scene that wants the simple view.
#include "character/tps_input.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace tervane {

class TPSCameraRagdoll : public engine::Component {
  ENGINE_COMPONENT(TPSCameraRagdoll)
 public:
  engine::Ref<engine::Transform> hip;
  float back = 5;
  float side = 0;
  engine::Ref<engine::Transform> target;
  engine::Ref<TPSInput> input;
  float TopClamp = 70;
  float BottomClamp = -30;

  void LateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  // The view does not turn with the input.
  void CameraRotation() {}

  float cameraTargetYaw = 0;
  float cameraTargetPitch = 0;
};

}  // namespace tervane
