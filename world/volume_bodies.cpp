#include "world/volume_bodies.h"

#include "platform/physics/collider.h"

namespace tervane {

// Characters do not fall as ragdolls yet, so nothing that enters a volume is a ragdoll's hips
// and no character dies in one.
RagdollController* HipsRagdoll(const engine::Collider& collider) {
  if (!collider.CompareTag(kMuscleTag)) return nullptr;
  return nullptr;
}

void KillCharacter(RagdollController&) {}

}  // namespace tervane
