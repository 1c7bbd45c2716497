#pragma once
#include "platform/core/fields.h"

namespace tervane {

class ProgressData {
 public:
  // Best height reached in the fly mode.
  float recordedHighestHeight = 0;

  void Fields(engine::FieldVisitor& v) { v("recordedHighestHeight", recordedHighestHeight); }
};

}  // namespace tervane
