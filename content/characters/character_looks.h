#pragma once
// The five playable characters' looks on the one humanoid rig: each its own colours and build,
// made of low-poly parts (boxes, capsules, spheres) that follow their bones, with big readable
// heads and hands. A built character carries an Animator (the humanoid controller and avatar) on
// its root and its skinned body under it.
#include <string>
#include <string_view>
#include <vector>

#include "content/characters/humanoid_rig.h"
#include "platform/core/game_object.h"
#include "platform/math/types.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace tervane::content {

enum class HeadStyle { Hair, Mask, Helmet, Fur };

struct CharacterLook {
  const char* actorId;  // the catalogue's character id
  RigProportions build;
  float height = 1;  // scale of the whole character
  engine::Color skin, shirt, sleeves, pants, shoes, hands, head, eyes;
  HeadStyle headStyle = HeadStyle::Hair;
};

inline constexpr const char* kCharacterBodyName = "Body";
// The point on the character the on-foot camera orbits.
inline constexpr const char* kCameraLookTargetName = "CameraLookTarget";
// The label every character template carries in the addressable catalogue.
inline constexpr const char* kCharacterLabel = "Character";

const std::vector<CharacterLook>& CharacterLooks();
// The look of a character id; the first look for an unknown id.
const CharacterLook& LookFor(const char* actorId);
// The template name of a character ("Humanoid_TPS_Spider").
std::string CharacterTemplateName(std::string_view actorId);
std::string CharacterTemplateName(const CharacterLook& look);

// A character with that look, standing in its rest pose at the origin; a template when asked.
// It carries its TPSConfig (meshes, animator, capsule, camera look target), its ActorCommonData,
// the receiver of the car clips' events and the IK weights those clips drive.
engine::GameObject* BuildCharacter(const CharacterLook& look, bool asTemplate);
// Registers one template per look, by name and in the addressable catalogue (the humanoid's
// clips and controller must be registered).
void RegisterCharacterContent();

}  // namespace tervane::content
