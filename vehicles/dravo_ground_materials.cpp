/*
 * Loads the ground table on demand and stamps instance ids on it, so that a wheel can match its
 * contact by comparing integers.
 */
#include "vehicles/dravo_ground_materials.h"

#include "platform/assets/resources.h"

namespace tervane {

Dravo_GroundMaterials* Dravo_GroundMaterials::Instance() {
  // A failed load leaves the handle empty, so the next call tries again.
  if (!instance_) instance_ = engine::Resources::Load<Dravo_GroundMaterials>(kAssetName);
  return instance_.get();
}

void Dravo_GroundMaterials::OnEnable() {
  // Entries without a material get -1, the id a wheel also uses for a collider without one.
  for (GroundMaterialFrictions& f : frictions)
    f.materialInstanceId = f.groundMaterial ? f.groundMaterial->GetInstanceID() : -1;
  terrainPhysicsMaterialInstanceId =
      terrainPhysicMaterial ? terrainPhysicMaterial->GetInstanceID() : -1;
}

void Dravo_GroundMaterials::Fields(engine::FieldVisitor& v) {
  v("frictions", frictions);
  v("useTerrainSplatMapForGroundFrictions", useTerrainSplatMapForGroundFrictions);
  v("terrainPhysicsMaterialInstanceId", terrainPhysicsMaterialInstanceId);
  v("terrainSplatMapIndex", terrainSplatMapIndex);
}

}  // namespace tervane
