/*
 * Fits components with their settings onto a game object the caller has made: a pull-in trigger on
 * a kinematic body, or a tagged camera with a listener. Both functions add components on every
 * call, so call each once per object.
 */
#include "content/cameras/camera_parts.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "vehicles/cameras/camera_collision.h"

namespace tervane::content {

CameraCollision* AddPullIn(engine::GameObject* go, float sphereRadius, float offset) {
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* sphere = go->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(sphereRadius);
  sphere->SetIsTrigger(true);
  auto* collision = go->AddComponent<CameraCollision>();
  // Both rigs call this while they are inactive, so the offset is in place before the rig is
  // switched on.
  collision->offset = offset;
  return collision;
}

engine::Camera* AddMainCamera(engine::GameObject* go, float fieldOfView, float nearClip,
                              float farClip) {
  go->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = go->AddComponent<engine::Camera>();
  camera->fieldOfView = fieldOfView;
  camera->nearClipPlane = nearClip;
  camera->farClipPlane = farClip;
  go->AddComponent<engine::AudioListener>();
  return camera;
}

}  // namespace tervane::content
