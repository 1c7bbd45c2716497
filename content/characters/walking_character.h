#pragma once
// Makes a placed character template walkable, as the track mode does when the player picks it:
// the capsule sized from its TPSConfig, the input holder, the walking controller turned by the
// on-foot camera, and the static copy of its meshes for the car seat. The ragdoll is bound
// apart, as the mode does a frame later.
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace tervane {
class TPSConfig;
class TPSController;
class TPSInput;
class TPSStaticSkinnedRenderer;
class RagdollController;
}  // namespace tervane

namespace tervane::content {

struct WalkingCharacter {
  TPSConfig* config = nullptr;
  TPSController* controller = nullptr;
  TPSInput* input = nullptr;
  TPSStaticSkinnedRenderer* staticCopy = nullptr;
};

// Values the mode sets on the parts it adds.
inline constexpr float kWalkingGroundedRadius = 0.5f;
inline constexpr float kWalkingLookSensitivity = 10;
inline constexpr float kCapsuleSkinWidth = 0.001f;

// Nothing (all none) when the object carries no TPSConfig.
WalkingCharacter MakeWalking(engine::GameObject* character, engine::Transform* camera);
// A hidden ragdoll for the character, handed to its controller. Characters have no ragdoll
// template of their own yet, so this one has no bodies: the hand-over shows the fall pose only.
RagdollController* BindStandInRagdoll(TPSController& controller);

}  // namespace tervane::content
