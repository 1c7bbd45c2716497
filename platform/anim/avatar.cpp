/*
 * Maps humanoid bones to transform paths, with one range check guarding the array lookups, so an
 * out-of-range bone acts like an unmapped one: its path is empty and Resolve returns null.
 */
#include "platform/anim/avatar.h"

#include "platform/core/transform.h"

namespace engine {
namespace {

// Indexed by the HumanBone value, so the order must match that enum.
constexpr const char* kBoneNames[kHumanBoneCount] = {
    "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
    "LeftFoot",     "RightFoot",     "Spine",         "Chest",        "Neck",
    "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm",
    "LeftLowerArm", "RightLowerArm", "LeftHand",      "RightHand",    "LeftToes",
    "RightToes",    "LeftEye",       "RightEye",      "Jaw",          "UpperChest"};

// BonePath returns a reference, so its fallback must be an object that outlives the call.
const std::string kNoPath;

bool InRange(HumanBone bone) {
  const int i = static_cast<int>(bone);
  return i >= 0 && i < kHumanBoneCount;
}

}  // namespace

const char* HumanBoneName(HumanBone bone) {
  return InRange(bone) ? kBoneNames[static_cast<int>(bone)] : "";
}

void Avatar::SetBone(HumanBone bone, std::string path) {
  if (InRange(bone)) bonePaths[static_cast<int>(bone)] = std::move(path);
}

const std::string& Avatar::BonePath(HumanBone bone) const {
  return InRange(bone) ? bonePaths[static_cast<int>(bone)] : kNoPath;
}

bool Avatar::isHuman() const {
  return !BonePath(HumanBone::Hips).empty() && !BonePath(HumanBone::Head).empty();
}

Transform* Avatar::Resolve(const Transform* root, HumanBone bone) const {
  const std::string& path = BonePath(bone);
  if (!root || path.empty()) return nullptr;
  return root->Find(path);
}

}  // namespace engine
