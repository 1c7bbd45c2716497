/*
 * Gives the three shared camera references their single definition, so every includer reads and
 * assigns the same ones.
 */
#include "vehicles/cameras/camera_handle_manager.h"

#include "platform/render/camera.h"
#include "vehicles/cameras/dravo_camera.h"

namespace tervane {

engine::Ref<DravoCamera> CameraHandleManager::dravoCamera;
engine::Ref<TPSCamera> CameraHandleManager::tpsCamera;
engine::Ref<engine::Camera> CameraHandleManager::camera;

}  // namespace tervane
