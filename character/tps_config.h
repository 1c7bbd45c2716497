#pragma once
// The record on each character template: what the mode needs to build the walking character
// when the player picks it (its meshes, ragdoll, animator, capsule size, the point the on-foot
// camera follows) and its place in the line-up.
#include <vector>

#include "character/actor_common_data.h"
#include "character/ragdoll_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace tervane {

class TPSConfig : public engine::Component {
  ENGINE_COMPONENT(TPSConfig)
 public:
  // The spawn slot, set by the mode; not part of the template.
  int index = 0;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRenderers;
  engine::Ref<RagdollController> ragdollTemplate;
  engine::Ref<engine::Animator> animator;
  float collisionHeight = 1.8f;
  float collisonRadius = 0.12f;
  engine::Ref<engine::Transform> cameraLookTarget;
  engine::Ref<ActorCommonData> actorCommonData;
  bool isUse = false;

  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::Transform> boneTransform;
};

}  // namespace tervane
