#pragma once
// A marker level designers put on pieces placed along a road; it has no behaviour.
#include "platform/core/component.h"

namespace tervane {

class SnapToSpline : public engine::Component {
  ENGINE_COMPONENT(SnapToSpline)
};

}  // namespace tervane
