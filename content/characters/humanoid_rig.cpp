/*
 * Builds the character skeleton from one table that gives each bone a parent and an offset.
 * BuildSkeleton walks the table to create a game object per row, placed by the offset after Offset
 * has fitted it to the look's proportions. BonePath and RigBones read the same table, so paths,
 * bone list and hierarchy agree. A parent's row must stand before its children's, since the walks
 * look up what they stored for the parent.
 */
#include "content/characters/humanoid_rig.h"

#include <array>
#include <vector>

#include "platform/core/transform.h"

namespace tervane::content {
namespace {

using engine::HumanBone;
using engine::Vector3;

struct BoneDef {
  HumanBone bone;
  HumanBone parent;  // LastBone for the hips, which hang from the root
  Vector3 offset;    // from the parent, standard build
};

// Offsets in metres; the left side is -X.
const BoneDef kBones[] = {
    {HumanBone::Hips, HumanBone::LastBone, {0, 0.95f, 0}},
    {HumanBone::Spine, HumanBone::Hips, {0, 0.12f, 0}},
    {HumanBone::Chest, HumanBone::Spine, {0, 0.2f, 0}},
    {HumanBone::Neck, HumanBone::Chest, {0, 0.24f, 0}},
    {HumanBone::Head, HumanBone::Neck, {0, 0.09f, 0}},
    {HumanBone::LeftShoulder, HumanBone::Chest, {-0.06f, 0.18f, 0}},
    {HumanBone::LeftUpperArm, HumanBone::LeftShoulder, {-0.13f, 0, 0}},
    {HumanBone::LeftLowerArm, HumanBone::LeftUpperArm, {-0.27f, 0, 0}},
    {HumanBone::LeftHand, HumanBone::LeftLowerArm, {-0.25f, 0, 0}},
    {HumanBone::RightShoulder, HumanBone::Chest, {0.06f, 0.18f, 0}},
    {HumanBone::RightUpperArm, HumanBone::RightShoulder, {0.13f, 0, 0}},
    {HumanBone::RightLowerArm, HumanBone::RightUpperArm, {0.27f, 0, 0}},
    {HumanBone::RightHand, HumanBone::RightLowerArm, {0.25f, 0, 0}},
    {HumanBone::LeftUpperLeg, HumanBone::Hips, {-0.1f, -0.05f, 0}},
    {HumanBone::LeftLowerLeg, HumanBone::LeftUpperLeg, {0, -0.42f, 0}},
    {HumanBone::LeftFoot, HumanBone::LeftLowerLeg, {0, -0.41f, 0}},
    {HumanBone::LeftToes, HumanBone::LeftFoot, {0, -0.06f, 0.13f}},
    {HumanBone::RightUpperLeg, HumanBone::Hips, {0.1f, -0.05f, 0}},
    {HumanBone::RightLowerLeg, HumanBone::RightUpperLeg, {0, -0.42f, 0}},
    {HumanBone::RightFoot, HumanBone::RightLowerLeg, {0, -0.41f, 0}},
    {HumanBone::RightToes, HumanBone::RightFoot, {0, -0.06f, 0.13f}},
};

// A bone's offset is the segment leading to it, so each case scales by the proportion of that
// segment. With legLength 1.1 the hips rise from 0.95 to 1.045 while shin and foot hang 0.462 and
// 0.451 lower, which leaves the foot at 0.082, close to the standard 0.07.
Vector3 Offset(const BoneDef& d, const RigProportions& p) {
  using B = HumanBone;
  switch (d.bone) {
    case B::Hips:
      return {0, d.offset.y * p.legLength, 0};
    case B::LeftLowerLeg:
    case B::RightLowerLeg:
    case B::LeftFoot:
    case B::RightFoot:
      return d.offset * p.legLength;
    case B::Spine:
    case B::Chest:
    case B::Neck:
      return d.offset * p.torsoLength;
    // Sideways the shoulder follows the width, but its height is measured up the chest and so
    // follows the torso.
    case B::LeftShoulder:
    case B::RightShoulder:
      return {d.offset.x * p.shoulderWidth, d.offset.y * p.torsoLength, 0};
    case B::LeftUpperArm:
    case B::RightUpperArm:
      return d.offset * p.shoulderWidth;
    case B::LeftLowerArm:
    case B::RightLowerArm:
    case B::LeftHand:
    case B::RightHand:
      return d.offset * p.armLength;
    // Head, upper legs and toes keep the standard offset in every look.
    default:
      return d.offset;
  }
}

}  // namespace

engine::Transform* BuildSkeleton(engine::Transform* parent, const RigProportions& proportions) {
  std::array<engine::Transform*, engine::kHumanBoneCount> made{};
  for (const BoneDef& d : kBones) {
    // Already filled for any parent but LastBone, because the parent's row came earlier.
    engine::Transform* up =
        d.parent == HumanBone::LastBone ? parent : made[static_cast<int>(d.parent)];
    engine::GameObject* go = engine::GameObject::Create(engine::HumanBoneName(d.bone), up);
    go->transform()->SetLocalPosition(Offset(d, proportions));
    made[static_cast<int>(d.bone)] = go->transform();
  }
  return made[static_cast<int>(HumanBone::Hips)];
}

const std::string& BonePath(HumanBone bone) {
  // Built once, on the first call, and kept for the program's life, so the returned references
  // stay valid. Each path extends its parent's finished one: "Hips", then "Hips/Spine".
  static const std::array<std::string, engine::kHumanBoneCount> paths = [] {
    std::array<std::string, engine::kHumanBoneCount> p;
    for (const BoneDef& d : kBones) {
      const std::string name = engine::HumanBoneName(d.bone);
      p[static_cast<int>(d.bone)] =
          d.parent == HumanBone::LastBone ? name : p[static_cast<int>(d.parent)] + "/" + name;
    }
    return p;
  }();
  static const std::string none;
  const int i = static_cast<int>(bone);
  // An index outside the array gives the shared empty string; a bone in range but not in the table
  // gives its own entry, which was never filled and is empty too.
  return i >= 0 && i < engine::kHumanBoneCount ? paths[i] : none;
}

const std::vector<HumanBone>& RigBones() {
  static const std::vector<HumanBone> bones = [] {
    std::vector<HumanBone> b;
    for (const BoneDef& d : kBones) b.push_back(d.bone);
    return b;
  }();
  return bones;
}

}  // namespace tervane::content
