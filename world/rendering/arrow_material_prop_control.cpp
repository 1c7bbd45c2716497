/*
 * Writes the colours and tiling into a renderer's property block once, at Start; a field changed
 * later shows only after another UpdateMaterialProperty call.
 */
#include "world/rendering/arrow_material_prop_control.h"

#include "world/rendering/property_block_edit.h"

namespace tervane {

void ArrowMaterialPropControl::UpdateMaterialProperty(engine::Renderer& target) const {
  EditPropertyBlock(target, kWholeRenderer, [this](engine::MaterialPropertyBlock& b) {
    b.SetColor(kColorAProperty, colorA);
    b.SetColor(kColorBProperty, colorB);
    // Scale goes in x and y, offset in z and w: the default tiling gives (10, 10, 0, 0).
    b.SetVector(kTilingProperty, engine::Vector4(tiling, tiling, 0, 0));
  });
}

void ArrowMaterialPropControl::ClearMaterialProperty(engine::Renderer& target) const {
  ClearPropertyBlock(target, kWholeRenderer);
}

void ArrowMaterialPropControl::Clear() {
  if (renderer) ClearMaterialProperty(*renderer);
}

void ArrowMaterialPropControl::Start() {
  if (renderer) UpdateMaterialProperty(*renderer);
}

void ArrowMaterialPropControl::Fields(engine::FieldVisitor& v) {
  v("renderer", renderer);
  v("colorA", colorA);
  v("colorB", colorB);
  v("tiling", tiling);
}

}  // namespace tervane
