/*
 * A start and an end value, both zero by default, exposed to the field visitor.
 */
#pragma once
#include "platform/core/fields.h"

namespace tervane {

struct ValueBlending {
  float startValue = 0;
  float endingValue = 0;

  void Fields(engine::FieldVisitor& v) {
    v("startValue", startValue);
    v("endingValue", endingValue);
  }
};

}  // namespace tervane
