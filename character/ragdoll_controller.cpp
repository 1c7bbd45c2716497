/*
 * Switches the ragdoll's object on or off and adds velocity to its muscles' bodies, passing over
 * muscles whose body reference is empty.
 */
#include "character/ragdoll_controller.h"

#include "platform/core/game_object.h"

namespace tervane {

void RagdollController::SetActive(bool flag) {
  gameObject()->SetActive(flag);
  if (flag) Activate();
}

void RagdollController::ApplyVelocity(const engine::Vector3& v) {
  for (MuscleLite& muscle : muscles)
    if (engine::Rigidbody* body = muscle.rigidbody.get()) body->SetVelocity(body->velocity() + v);
}

void RagdollController::Activate() {}

}  // namespace tervane
