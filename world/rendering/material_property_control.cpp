/*
 * Applies a list of typed values to each renderer that is set, through the property block of each
 * entry's slot. Start does this once; after a change to the entries, UpdateMaterialProperty must
 * be called again.
 */
#include "world/rendering/material_property_control.h"

#include "world/rendering/property_block_edit.h"

namespace tervane {

namespace {
void Apply(const PropertyControlData& d, engine::MaterialPropertyBlock& b) {
  switch (d.type) {
    case PropertyType::Texture:
      if (d.texture) b.SetTexture(d.property, d.texture);
      break;
    case PropertyType::Vector:
      b.SetVector(d.property, d.valueVector);
      break;
    case PropertyType::Color:
      b.SetColor(d.property, d.valueColor);
      break;
    case PropertyType::Float:
      b.SetFloat(d.property, d.valueFloat);
      break;
    case PropertyType::None:
      break;
  }
}
}  // namespace

void MaterialPropertyControl::UpdateMaterialProperty() {
  for (const auto& r : renderers) {
    if (!r) continue;
    // Each entry reads, edits and writes back its block separately, so entries for the same slot
    // add up. If two name the same property with the same type, the later one wins.
    for (const PropertyControlData& d : datas)
      EditPropertyBlock(*r, d.materialIndex,
                        [&d](engine::MaterialPropertyBlock& b) { Apply(d, b); });
  }
}

void MaterialPropertyControl::Clear() {
  for (const auto& r : renderers) {
    if (!r) continue;
    // Drops everything in the slot's block, not just the listed property; an index of -1 empties
    // the whole renderer's block instead.
    for (const PropertyControlData& d : datas) ClearPropertyBlock(*r, d.materialIndex);
  }
}

void MaterialPropertyControl::Start() { UpdateMaterialProperty(); }

void MaterialPropertyControl::Fields(engine::FieldVisitor& v) {
  v("renderers", renderers);
  v("datas", datas);
}

}  // namespace tervane
