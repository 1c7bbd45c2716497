#pragma once
// The engine's humanoid bone ids, in the usual order: a rig maps each id it has to one of its
// transforms (Avatar), and game code asks the animator for a bone by id (the ragdoll binds its
// muscles this way, the car-door IK finds the hands).
#include <cstdint>

namespace engine {

enum class HumanBone : int8_t {
  Hips = 0,
  LeftUpperLeg = 1,
  RightUpperLeg = 2,
  LeftLowerLeg = 3,
  RightLowerLeg = 4,
  LeftFoot = 5,
  RightFoot = 6,
  Spine = 7,
  Chest = 8,
  Neck = 9,
  Head = 10,
  LeftShoulder = 11,
  RightShoulder = 12,
  LeftUpperArm = 13,
  RightUpperArm = 14,
  LeftLowerArm = 15,
  RightLowerArm = 16,
  LeftHand = 17,
  RightHand = 18,
  LeftToes = 19,
  RightToes = 20,
  LeftEye = 21,
  RightEye = 22,
  Jaw = 23,
  UpperChest = 24,
  LastBone = 25,
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::LastBone);

// "Hips", "LeftUpperLeg" ...; "" for LastBone and out-of-range ids.
const char* HumanBoneName(HumanBone bone);

}  // namespace engine
