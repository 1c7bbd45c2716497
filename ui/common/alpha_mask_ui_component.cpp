/*
 * Gives an image a private clone of sourceMaterial and writes the texture and its tiling into that
 * clone. Awake works on material_ and EditorSetUp on editorMaterial_, both through SetUp, which
 * clones on first use and only refreshes afterwards. OnDestroy takes the image off either clone
 * before releasing them.
 */
#include "ui/common/alpha_mask_ui_component.h"

#include "platform/core/game_object.h"
#include "platform/render/shader.h"

namespace tervane {

AlphaMaskUIComponent::AlphaMaskUIComponent()
    : shaderId_ColorTex(engine::Shader::PropertyToID(kColorTexProperty)),
      shaderId_ColorTex_TilingOffset(engine::Shader::PropertyToID(kColorTexTilingOffsetProperty)) {}

// A copy makes its own material copy when it wakes.
AlphaMaskUIComponent::AlphaMaskUIComponent(const AlphaMaskUIComponent& o)
    : engine::Component(o),
      texture(o.texture),
      tilingOffset(o.tilingOffset),
      sourceMaterial(o.sourceMaterial),
      shaderId_ColorTex(o.shaderId_ColorTex),
      shaderId_ColorTex_TilingOffset(o.shaderId_ColorTex_TilingOffset) {}

void AlphaMaskUIComponent::Awake() {
  // Dropping any earlier clone makes SetUp take a fresh one from the current sourceMaterial.
  material_.reset();
  SetUp(material_);
}

void AlphaMaskUIComponent::EditorSetUp() {
  // If this slot held the source itself, SetUp would write into the shared material instead of a
  // clone.
  if (editorMaterial_ == sourceMaterial) editorMaterial_.reset();
  SetUp(editorMaterial_);
}

void AlphaMaskUIComponent::SetUp(std::shared_ptr<engine::Material>& copy) {
  if (!sourceMaterial) return;
  if (!copy) copy = sourceMaterial->Clone(sourceMaterial->name + " (mask)");
  copy->SetTexture(shaderId_ColorTex, texture);
  copy->SetVector(shaderId_ColorTex_TilingOffset, tilingOffset);
  if (engine::Image* image = GetComponent<engine::Image>()) {
    image->material = copy.get();
    image->SetMaterialDirty();
  }
}

void AlphaMaskUIComponent::SetTexture(std::shared_ptr<engine::Texture> newTexture) {
  texture = std::move(newTexture);
  // Before Awake there is no clone, so the texture is only stored and Awake's SetUp applies it.
  if (material_) SetUp(material_);
}

void AlphaMaskUIComponent::OnDestroy() {
  // The copies go with the component, so the image must not keep pointing at one.
  engine::Image* image = GetComponent<engine::Image>();
  // A material that something else has put on the image is left in place.
  if (image && image->material &&
      (image->material == material_.get() || image->material == editorMaterial_.get()))
    image->material = nullptr;
  material_.reset();
  editorMaterial_.reset();
}

void AlphaMaskUIComponent::Fields(engine::FieldVisitor& v) { v("tilingOffset", tilingOffset); }

}  // namespace tervane
