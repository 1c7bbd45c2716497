#pragma once
// Draws the frame's canvases through the render backend, after every camera: one dynamic mesh per
// canvas with a sub-mesh per batch, the batch's texture (a sprite's, the glyph atlas, or white)
// handed to the material through a property block. Graphics without a material of their own use
// the "Tervane/UI" shader. The glyph atlas is copied into a texture whenever it changed.
#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/property_sheet.h"
#include "platform/render/render_backend.h"
#include "platform/render/texture.h"

namespace engine {

struct CanvasDrawList;

class CanvasOverlay : public RenderOverlay {
 public:
  // After everything else drawn over the cameras.
  static constexpr int kOrder = 1000;

  void Render(RenderBackend& backend, int width, int height) override;
  // The glyph atlas as a texture (white, coverage in alpha), refreshed when the atlas changed.
  const std::shared_ptr<Texture2D>& atlasTexture();

 private:
  void DrawList(RenderBackend& backend, const CanvasDrawList& list, size_t slot);

  std::vector<std::shared_ptr<Mesh>> meshes_;
  std::vector<PropertySheet> blocks_;
  std::shared_ptr<Material> defaultMaterial_;
  std::shared_ptr<Texture2D> atlasTexture_;
  uint64_t atlasVersion_ = 0;
};

}  // namespace engine
