#pragma once
// The two colours and the tiling of an arrow strip's material, set per renderer without a
// material copy.
#include "platform/core/component.h"
#include "platform/math/types.h"

namespace engine {
class Renderer;
}

namespace tervane {

class ArrowMaterialPropControl : public engine::Component {
  ENGINE_COMPONENT(ArrowMaterialPropControl)
 public:
  static constexpr const char* kColorAProperty = "_ColorA";
  static constexpr const char* kColorBProperty = "_ColorB";
  static constexpr const char* kTilingProperty = "_MainTex_ST";

  engine::Ref<engine::Renderer> renderer;
  engine::Color colorA{1, 1, 1, 1};
  engine::Color colorB{1, 1, 1, 1};
  float tiling = 10;

  void UpdateMaterialProperty(engine::Renderer& target) const;
  void ClearMaterialProperty(engine::Renderer& target) const;
  void Clear();

  void Start() override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
