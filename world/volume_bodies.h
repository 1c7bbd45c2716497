#pragma once
// The bodies the level's event volumes react to besides cars: the hips of a character's ragdoll.
// Every other ragdoll bone passes through the volumes untouched.
namespace engine {
class Collider;
}

namespace tervane {

class RagdollController;

inline constexpr const char* kMuscleTag = "Muscle";

// The ragdoll whose hips this collider is (tagged "Muscle", on the ragdoll's first muscle, the
// hips), else none.
RagdollController* HipsRagdoll(const engine::Collider& collider);
// The character of this ragdoll dies (it fell out of the course).
void KillCharacter(RagdollController& ragdoll);

}  // namespace tervane
