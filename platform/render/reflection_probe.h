#pragma once
// A reflection probe: a cube map of the surroundings for shiny materials within its box. Ours are
// baked in content (no real-time capture): bakedTexture is what shaders sample.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/texture.h"

namespace engine {

class ReflectionProbe : public Component {
  ENGINE_COMPONENT(ReflectionProbe)
 public:
  std::shared_ptr<Cubemap> bakedTexture;
  std::shared_ptr<Cubemap> customBakedTexture;
  Vector3 size{10, 10, 10};
  Vector3 center{0};
  float intensity = 1;
  int importance = 1;

  // The cube map in use: the custom one when set, else the baked one.
  std::shared_ptr<Cubemap> texture() const {
    return customBakedTexture ? customBakedTexture : bakedTexture;
  }
};

}  // namespace engine
