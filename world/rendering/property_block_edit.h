#pragma once
// The one way the material setters touch a renderer: read its current property block (of one
// material slot, or of the whole renderer), change some values and write it back, so values that
// others set in the same block survive.
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace tervane {

inline constexpr int kWholeRenderer = -1;

template <class Edit>
void EditPropertyBlock(engine::Renderer& renderer, int materialIndex, Edit edit) {
  engine::MaterialPropertyBlock block;
  if (materialIndex == kWholeRenderer)
    renderer.GetPropertyBlock(block);
  else
    renderer.GetPropertyBlock(block, materialIndex);
  edit(block);
  if (materialIndex == kWholeRenderer)
    renderer.SetPropertyBlock(block);
  else
    renderer.SetPropertyBlock(block, materialIndex);
}

// Empties the block (of the slot, or of the whole renderer).
inline void ClearPropertyBlock(engine::Renderer& renderer, int materialIndex) {
  EditPropertyBlock(renderer, materialIndex, [](engine::MaterialPropertyBlock& b) { b.Clear(); });
}

}  // namespace tervane
