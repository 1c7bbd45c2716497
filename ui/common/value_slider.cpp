/*
 * Exposes the two limits as fields, while SetValue and OnDrag ignore their input.
 */
#include "ui/common/value_slider.h"

namespace tervane {

void ValueSlider::SetValue(float) {}

void ValueSlider::OnDrag(engine::PointerEventData&) {}

void ValueSlider::Fields(engine::FieldVisitor& v) {
  v("minValue", minValue);
  v("maxValue", maxValue);
}

}  // namespace tervane
