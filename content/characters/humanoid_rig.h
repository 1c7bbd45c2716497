#pragma once
// The game's one humanoid rig: 21 bones, about 1.8 m tall, standing in a T-pose facing +Z (the
// rest pose every clip turns the bones from). The five character looks share its bones and clips
// and differ in colour and proportion.
#include <string>

#include "platform/anim/human_bone.h"
#include "platform/core/game_object.h"

namespace tervane::content {

// Bone names, also the last part of each bone's path.
inline constexpr const char* kHipsBone = "Hips";

// How a look stretches the rig (1 = the standard build).
struct RigProportions {
  float legLength = 1;
  float torsoLength = 1;
  float armLength = 1;
  float shoulderWidth = 1;
  float headSize = 1;
};

// The bones under parent, in the rig's T-pose.
engine::Transform* BuildSkeleton(engine::Transform* parent, const RigProportions& proportions);
// A bone's path below the character's root ("Hips/Spine/Chest/Neck/Head"); "" for a bone the rig
// does not have.
const std::string& BonePath(engine::HumanBone bone);
// Every bone the rig has, parents first.
const std::vector<engine::HumanBone>& RigBones();

}  // namespace tervane::content
