/*
 * Puts one texture into the property block of the renderer on the same object, at start and on
 * each later call of UpdateMaterialProperty. Without a renderer the call does nothing.
 */
#include "world/rendering/material_texture_control.h"

#include "platform/core/game_object.h"
#include "world/rendering/property_block_edit.h"

namespace tervane {

void MaterialTextureControl::UpdateMaterialProperty() {
  auto* renderer = GetComponent<engine::Renderer>();
  if (!renderer) return;
  EditPropertyBlock(*renderer, materialIndex,
                    [this](engine::MaterialPropertyBlock& b) { b.SetTexture(property, texture); });
}

void MaterialTextureControl::Start() { UpdateMaterialProperty(); }

void MaterialTextureControl::Fields(engine::FieldVisitor& v) {
  v("materialIndex", materialIndex);
  v("property", property);
}

}  // namespace tervane
