/*
 * Declares a component with no fields or behaviour of its own.
 */
#pragma once
#include "platform/core/component.h"

namespace tervane {

class ScriptableSingletonManager : public engine::Component {
  ENGINE_COMPONENT(ScriptableSingletonManager)
};

}  // namespace tervane
