#pragma once
// Gives a reflection probe its baked cube map on the first frame.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/texture.h"

namespace engine {
class ReflectionProbe;
}

namespace tervane {

class ReflectionSetup : public engine::Component {
  ENGINE_COMPONENT(ReflectionSetup)
 public:
  engine::Ref<engine::ReflectionProbe> reflectionPrope;
  std::shared_ptr<engine::Cubemap> reflectionMap;

  void Start() override;
  void Fields(engine::FieldVisitor& v) override { v("reflectionPrope", reflectionPrope); }
};

}  // namespace tervane
