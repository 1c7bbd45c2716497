#pragma once
// A pair of limits as the scenes store them: the pitch ranges of the chase and third-person
// cameras, in degrees.
#include "platform/core/fields.h"
#include "platform/math/mathf.h"

namespace tervane {

struct FloatRange {
  float min = 0;
  float max = 0;

  float Clamp(float value) const { return engine::Mathf::Clamp(value, min, max); }
  void Fields(engine::FieldVisitor& v) {
    v("min", min);
    v("max", max);
  }
};

}  // namespace tervane
