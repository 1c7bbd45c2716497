#include "character/tps_config.h"

namespace tervane {

void TPSConfig::Fields(engine::FieldVisitor& v) {
  v("skinnedMeshRenderers", skinnedMeshRenderers)("ragdollTemplate", ragdollTemplate)(
      "animator", animator)("collisionHeight", collisionHeight)("collisonRadius", collisonRadius)(
      "cameraLookTarget", cameraLookTarget)("boneTransform", boneTransform)(
      "actorCommonData", actorCommonData)("isUse", isUse);
}

}  // namespace tervane
