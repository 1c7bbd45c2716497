/*
 * Places the camera by an offset along the target's own axes, then aims it with world up, so a
 * rolling target moves the camera without tilting the horizon.
 */
#include "vehicles/cameras/tps_camera_ragdoll.h"

#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"

namespace tervane {

void TPSCameraRagdoll::LateUpdate() {
  engine::Transform* followed = target.get();
  if (!followed) return;
  CameraRotation();
  const engine::Vector3 at = followed->position();
  transform()->SetPosition(at - followed->forward() * back + followed->right() * side);
  const engine::Vector3 look = at - transform()->position();
  // With back and side both 0 there is no direction to look in, so the rotation stays.
  if (engine::Vec3::SqrMagnitude(look) > 0)
    transform()->SetRotation(engine::Quat::LookRotation(look, engine::Vec3::up));
}

void TPSCameraRagdoll::Fields(engine::FieldVisitor& v) {
  v("hip", hip);
  v("back", back);
  v("side", side);
  v("target", target);
  v("input", input);
  v("TopClamp", TopClamp);
  v("BottomClamp", BottomClamp);
  v("cameraTargetYaw", cameraTargetYaw);
  v("cameraTargetPitch", cameraTargetPitch);
}

}  // namespace tervane
