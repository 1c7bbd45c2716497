#pragma once
#include "platform/core/component.h"

namespace tervane {

class ReverseSibling : public engine::Component {
  ENGINE_COMPONENT(ReverseSibling)
 public:
  // Reverses the order of this object's children.
  void ReverseChild();
};

}  // namespace tervane
