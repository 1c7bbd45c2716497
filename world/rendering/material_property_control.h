#pragma once
// A typed list of material values (textures, floats, colours, vectors), each for its own
// material slot, set on a list of renderers through their property blocks.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/render/texture.h"

namespace engine {
class Renderer;
}

namespace tervane {

enum class PropertyType { None = 0, Texture = 1, Float = 2, Color = 3, Vector = 4 };

struct PropertyControlData {
  PropertyType type = PropertyType::None;
  int materialIndex = 0;
  std::string property;
  std::shared_ptr<engine::Texture> texture;
  float valueFloat = 0;
  engine::Color valueColor{1, 1, 1, 1};
  engine::Vector4 valueVector{1, 1, 0, 0};

  void Fields(engine::FieldVisitor& v) {
    v("type", type);
    v("materialIndex", materialIndex);
    v("property", property);
    v("valueFloat", valueFloat);
    v("valueColor", valueColor);
    v("valueVector", valueVector);
  }
};

class MaterialPropertyControl : public engine::Component {
  ENGINE_COMPONENT(MaterialPropertyControl)
 public:
  std::vector<engine::Ref<engine::Renderer>> renderers;
  std::vector<PropertyControlData> datas;

  // Every entry in order on every renderer that is set; an entry of type None, or a Texture
  // entry without a texture, leaves its block as it was.
  void UpdateMaterialProperty();
  // Empties the block of every entry's slot on every renderer.
  void Clear();

  void Start() override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
