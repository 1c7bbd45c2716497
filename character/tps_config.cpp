/*
 * Visits the template's stored fields by name, the private boneTransform included, but not index,
 * which is set at run time.
 */
#include "character/tps_config.h"

namespace tervane {

void TPSConfig::Fields(engine::FieldVisitor& v) {
  v("skinnedMeshRenderers", skinnedMeshRenderers);
  v("ragdollTemplate", ragdollTemplate);
  v("animator", animator);
  v("collisionHeight", collisionHeight);
  v("collisonRadius", collisonRadius);
  v("cameraLookTarget", cameraLookTarget);
  v("boneTransform", boneTransform);
  v("actorCommonData", actorCommonData);
  v("isUse", isUse);
}

}  // namespace tervane
