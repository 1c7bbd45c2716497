#pragma once
// The water trigger of a level's ocean (child 1 of the ocean root).
#include "platform/core/component.h"

namespace tervane {

class OceanCollison : public engine::Component {
  ENGINE_COMPONENT(OceanCollison)
};

}  // namespace tervane
