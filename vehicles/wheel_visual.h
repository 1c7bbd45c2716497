#pragma once
// The look of one wheel template: its size, and the parts the garage and the builder reach.
#include "platform/core/component.h"

namespace tervane {

class WheelVisual : public engine::Component {
  ENGINE_COMPONENT(WheelVisual)
 public:
  // Metres, as modelled; the builder scales a fitted wheel to the car's own wheel radius.
  float radius = 0.34f;
  float width = 0.24f;

  void Fields(engine::FieldVisitor& v) override { v("radius", radius)("width", width); }
};

}  // namespace tervane
