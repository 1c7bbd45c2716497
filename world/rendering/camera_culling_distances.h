#pragma once
// Per-layer culling distances of the camera on the same object, set on its first frame: small
// props vanish in the distance (inside the fog) while the road and the landscape stay.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace tervane {

struct LayerCullingDistanceData {
  // A mask; only its highest layer is set.
  uint32_t layer = 0;
  // Metres; 0 is the camera's far plane.
  float distance = 0;

  void Fields(engine::FieldVisitor& v) {
    int64_t mask = layer;
    v("layer", mask);
    v("distance", distance);
    layer = static_cast<uint32_t>(mask);
  }
};

class CameraCullingDistances : public engine::Component {
  ENGINE_COMPONENT(CameraCullingDistances)
 public:
  std::vector<LayerCullingDistanceData> datas;

  // The index of the mask's highest set bit; 31 for an empty mask.
  static int ToLayer(uint32_t mask);

  void Start() override;
  void Fields(engine::FieldVisitor& v) override { v("datas", datas); }
};

// Kept for level templates that still carry them; they do nothing.
class CameraLayerCullingDistances : public engine::Component {
  ENGINE_COMPONENT(CameraLayerCullingDistances)
};
class CameraCullingDistancesNew : public engine::Component {
  ENGINE_COMPONENT(CameraCullingDistancesNew)
};

}  // namespace tervane
