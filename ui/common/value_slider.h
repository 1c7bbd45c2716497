#pragma once
// A slider of a value between minValue and maxValue that no screen uses: setting it and dragging
// it change nothing.
#include "platform/ui/event_handlers.h"

namespace tervane {

class ValueSlider : public engine::Component, public engine::IDragHandler {
  ENGINE_COMPONENT(ValueSlider)

 public:
  float minValue = 0;
  float maxValue = 100;

  void SetValue(float value);
  void OnDrag(engine::PointerEventData& e) override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
