#pragma once
// One colour of one material slot, set on a list of renderers through their property blocks:
// props share one material and still each wear their own colour.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace engine {
class Renderer;
}

namespace tervane {

class MaterialColorControl : public engine::Component {
  ENGINE_COMPONENT(MaterialColorControl)
 public:
  std::vector<engine::Ref<engine::Renderer>> renderers;
  int materialIndex = 0;
  std::string property = "_Color";
  engine::Color color{1, 1, 1, 1};

  // For every renderer that is set.
  void UpdateMaterialProperty();
  void Clear();

  void Start() override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
