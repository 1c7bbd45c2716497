#pragma once
// The look of one wheel template: its size, and the parts the garage and the builder reach. The
// template's own object draws the rim (`wheel`); its child 0 is the brake disc (`brake`) and its
// child 1 the tire. `shadow` is a wheel's blob shadow for a floor without real shadows; none when
// the wheel casts its own.
#include "platform/core/component.h"
#include "platform/render/renderer.h"

namespace tervane {

class WheelVisual : public engine::Component {
  ENGINE_COMPONENT(WheelVisual)
 public:
  // Metres, as modelled; the builder scales a fitted wheel to the car's own wheel radius.
  float radius = 0.34f;
  float width = 0.24f;
  engine::Ref<engine::Renderer> shadow;
  engine::Ref<engine::Renderer> brake;
  engine::Ref<engine::Renderer> wheel;

  void Fields(engine::FieldVisitor& v) override {
    v("radius", radius);
    v("width", width);
    v("shadow", shadow);
    v("brake", brake);
    v("wheel", wheel);
  }
};

}  // namespace tervane
