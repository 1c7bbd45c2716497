/*
 * Writes one colour into the property block of each renderer that is set, at start and on each
 * later call of UpdateMaterialProperty. Changing color or property alone does not touch the
 * blocks.
 */
#include "world/rendering/material_color_control.h"

#include "world/rendering/property_block_edit.h"

namespace tervane {

void MaterialColorControl::UpdateMaterialProperty() {
  for (const auto& r : renderers)
    if (r)
      EditPropertyBlock(*r, materialIndex,
                        [this](engine::MaterialPropertyBlock& b) { b.SetColor(property, color); });
}

void MaterialColorControl::Clear() {
  // Empties the slot's whole block, so values that other components put there go too.
  for (const auto& r : renderers)
    if (r) ClearPropertyBlock(*r, materialIndex);
}

void MaterialColorControl::Start() { UpdateMaterialProperty(); }

void MaterialColorControl::Fields(engine::FieldVisitor& v) {
  v("renderers", renderers);
  v("materialIndex", materialIndex);
  v("property", property);
  v("color", color);
}

}  // namespace tervane
