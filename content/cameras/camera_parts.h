#pragma once
// The parts the scene's camera rigs share: the obstacle pull-in's trigger and the main camera
// with the scene's ear.
namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace tervane {
class CameraCollision;
}

namespace tervane::content {

// A trigger sphere on a kinematic body (so static level colliders pair with it) and the
// CameraCollision that stops `offset` metres short of what it touches.
CameraCollision* AddPullIn(engine::GameObject* go, float sphereRadius, float offset);
// The main camera (tagged so) and the ear that rides with it, so the scene is heard from where
// it is seen.
engine::Camera* AddMainCamera(engine::GameObject* go, float fieldOfView, float nearClip,
                              float farClip);

}  // namespace tervane::content
