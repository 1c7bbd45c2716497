#include "world/volume_bodies.h"

#include "character/ragdoll_controller.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace tervane {

// A ragdoll's bone bodies sit under its controller, and its first muscle is the hips.
RagdollController* HipsRagdoll(const engine::Collider& collider) {
  if (!collider.CompareTag(kMuscleTag)) return nullptr;
  engine::Rigidbody* body = collider.attachedRigidbody();
  if (!body) return nullptr;
  auto* ragdoll = body->GetComponentInParent<RagdollController>(true);
  if (!ragdoll || ragdoll->muscles.empty()) return nullptr;
  return ragdoll->muscles.front().rigidbody.get() == body ? ragdoll : nullptr;
}

void KillCharacter(RagdollController& ragdoll) { ragdoll.Die(); }

}  // namespace tervane
