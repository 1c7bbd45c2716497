/*
 * Builds the on-foot camera rig while it is inactive, switches it on, then publishes it through
 * CameraHandleManager's static fields, where it replaces the previous entry. CreateTPSCamera
 * passes on to AimAtCharacter when it has a look target, and that function can also be called
 * later to aim an existing camera again.
 */
#include "content/cameras/tps_camera_rig.h"

#include "content/cameras/camera_parts.h"
#include "platform/core/core.h"
#include "platform/math/vector_math.h"
#include "platform/render/camera.h"
#include "vehicles/cameras/camera_handle_manager.h"
#include "vehicles/cameras/tps_camera.h"

namespace tervane::content {
namespace {

constexpr float kFieldOfView = 60;
constexpr float kNearClip = 0.1f;
constexpr float kFarClip = 1500;
// Close to the body, so a wall right behind the character pulls the camera in early.
constexpr float kEyeSphereRadius = 0.3f;
constexpr float kEyeObstacleOffset = 0.2f;

}  // namespace

TPSCamera* CreateTPSCamera(engine::Transform* lookTarget, engine::Transform* character) {
  engine::GameObject* rig = engine::GameObject::Create(kTPSCameraName);
  rig->SetActive(false);
  engine::GameObject* eye = engine::GameObject::Create(kTPSCameraEyeName, rig->transform());
  AddPullIn(eye, kEyeSphereRadius, kEyeObstacleOffset);
  engine::Camera* camera = AddMainCamera(eye, kFieldOfView, kNearClip, kFarClip);

  auto* tps = rig->AddComponent<TPSCamera>();
  tps->cameraTransform = eye->transform();
  tps->distance = kTPSCameraDistance;
  tps->side = kTPSCameraSide;
  tps->height = kTPSCameraHeight;
  tps->clampPitchOnAir = {kTPSPitchOnAirMin, kTPSPitchOnAirMax};
  tps->clampPitchUnderWater = {kTPSPitchUnderWaterMin, kTPSPitchUnderWaterMax};
  rig->SetActive(true);
  tps->SetCameraPosition(tps->side, tps->height, tps->distance);

  CameraHandleManager::tpsCamera = tps;
  CameraHandleManager::camera = camera;
  // Without a look target the character argument has no effect.
  if (lookTarget) AimAtCharacter(*tps, lookTarget, character);
  return tps;
}

void AimAtCharacter(TPSCamera& camera, engine::Transform* lookTarget,
                    engine::Transform* character) {
  camera.SetTarget(lookTarget);
  const engine::Vector3 forward =
      character ? character->forward() : engine::Vector3(engine::Vec3::forward);
  // A level forward of (0, 0, 1) gives (0, -0.5, 1), which normalizes to about (0, -0.45, 0.89),
  // some 27 degrees downwards. With no character the world's forward is used.
  camera.Blend(engine::Vec3::Normalize(forward + 0.5f * engine::Vec3::down), 0);
}

}  // namespace tervane::content
