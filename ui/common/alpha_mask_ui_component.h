#pragma once
// Fills the image beside it with a colour texture, cut to the image's own alpha: the image's
// material becomes a copy of sourceMaterial carrying the texture and its tiling and offset.
#include <memory>

#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"

namespace tervane {

class AlphaMaskUIComponent : public engine::Component {
  ENGINE_COMPONENT(AlphaMaskUIComponent)

 public:
  static constexpr const char* kColorTexProperty = "_ColorTex";
  static constexpr const char* kColorTexTilingOffsetProperty = "_ColorTex_ST";

  std::shared_ptr<engine::Texture> texture;
  engine::Vector4 tilingOffset{1, 1, 0, 0};
  std::shared_ptr<engine::Material> sourceMaterial;

  AlphaMaskUIComponent();
  AlphaMaskUIComponent(const AlphaMaskUIComponent& o);

  void Awake() override;
  void OnDestroy() override;
  // Records the texture for the image's next set-up and has the image rebuilt.
  void SetTexture(std::shared_ptr<engine::Texture> newTexture);
  // The set-up while a designer edits the screen, on a material of its own.
  void EditorSetUp();

  engine::Material* material() const { return material_.get(); }
  engine::Material* editorMaterial() const { return editorMaterial_.get(); }

  void Fields(engine::FieldVisitor& v) override;

 private:
  void SetUp(std::shared_ptr<engine::Material>& copy);

  int shaderId_ColorTex;
  int shaderId_ColorTex_TilingOffset;
  std::shared_ptr<engine::Material> material_;
  std::shared_ptr<engine::Material> editorMaterial_;
};

}  // namespace tervane
