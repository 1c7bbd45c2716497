#pragma once
// The rendering part of a level's ocean (child 0 of the ocean root).
#include "platform/core/component.h"

namespace tervane {

class OceanRendering : public engine::Component {
  ENGINE_COMPONENT(OceanRendering)
};

}  // namespace tervane
