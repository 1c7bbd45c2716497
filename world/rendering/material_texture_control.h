#pragma once
// One texture of one material slot of the renderer on the same object, set through its property
// block.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/texture.h"

namespace tervane {

class MaterialTextureControl : public engine::Component {
  ENGINE_COMPONENT(MaterialTextureControl)
 public:
  int materialIndex = 0;
  std::string property = "_MainTex";
  std::shared_ptr<engine::Texture> texture;

  void UpdateMaterialProperty();

  void Start() override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
