#pragma once
// The driver of an AI car. Path following steers it; `lateralFactor` widens or narrows the
// sideways place its grid slot gives it on the path.
#include "platform/core/component.h"

namespace tervane {

class CarAIHandler : public engine::Component {
  ENGINE_COMPONENT(CarAIHandler)
 public:
  // Multiplier of the car's grid lateral offset.
  float lateralFactor = 1;

  void Fields(engine::FieldVisitor& v) override { v("lateralFactor", lateralFactor); }
};

}  // namespace tervane
