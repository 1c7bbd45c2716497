#include "vehicles/car_customize_keeper.h"

#include "foundation/catalogue/archive_asset_collection.h"
#include "platform/render/texture.h"

namespace tervane {

void CarCustomizeKeeper::UpdateMaterialProperty() {
  if (!renderer || !property) return;
  engine::MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block, materialIndex);
  block.SetColor(kMainColorProperty, property->mainColor);
  block.SetColor(kDecalColorProperty, property->decorColor);
  ArchiveAssetCollection* catalogue = ArchiveAssetCollection::Instance();
  std::shared_ptr<engine::Texture2D> decal =
      catalogue ? catalogue->GetDecal(property->decalTextureId) : nullptr;
  // A missing texture would draw as white, which for a mask means the decal colour everywhere.
  block.SetTexture(kDecalTextureProperty, decal ? decal : engine::Texture2D::clearTexture());
  renderer->SetPropertyBlock(block, materialIndex);
}

}  // namespace tervane
