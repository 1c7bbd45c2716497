/*
 * Declares a component whose body holds nothing but the ENGINE_COMPONENT macro.
 */
#pragma once
#include "platform/core/component.h"

namespace tervane {

class RampGamePlay : public engine::Component {
  ENGINE_COMPONENT(RampGamePlay)
};

}  // namespace tervane
