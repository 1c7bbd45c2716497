#pragma once
// A humanoid bone map: for each HumanBone id the rig has, the path of its transform below the
// animator's object ("Hips/Spine/Chest"). The animator resolves the paths when it binds.
#include <array>
#include <string>

#include "platform/anim/human_bone.h"
#include "platform/assets/scriptable_object.h"

namespace engine {

class Transform;

class Avatar : public ScriptableObject {
  ENGINE_ASSET(Avatar)
 public:
  // Empty for a bone the rig does not have.
  std::array<std::string, kHumanBoneCount> bonePaths;

  void SetBone(HumanBone bone, std::string path);
  const std::string& BonePath(HumanBone bone) const;
  // Valid once the hips and the head are mapped.
  bool isHuman() const;
  // The bone's transform under root; none when unmapped or not found.
  Transform* Resolve(const Transform* root, HumanBone bone) const;
};

}  // namespace engine
