#pragma once
// A checkpoint ring of a track level: one trigger per checkpoint, children of the level's
// checkpoint parent in course order.
#include "platform/core/component.h"

namespace tervane {

class CarVolumeCheckPoint : public engine::Component {
  ENGINE_COMPONENT(CarVolumeCheckPoint)
};

}  // namespace tervane
