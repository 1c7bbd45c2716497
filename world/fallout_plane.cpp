/*
 * Tries the collider as a car first and as the ragdoll's hips only when it belongs to none, so an
 * entry has one outcome; other colliders are ignored.
 */
#include "world/fallout_plane.h"

#include "platform/physics/collider.h"
#include "vehicles/dravo_car_controller.h"
#include "world/volume_bodies.h"

namespace tervane {

void FalloutPlane::OnTriggerEnter(engine::Collider& other) {
  if (Dravo_CarController* car = Dravo_CarController::FromCollider(other)) {
    if (car->isAI) {
      car->RespawnAI();
      return;
    }
    car->EngineDead();
    OnCarTrigger.Invoke(car);
    return;
  }
  if (RagdollController* ragdoll = HipsRagdoll(other)) KillCharacter(*ragdoll);
}

}  // namespace tervane
