#pragma once
// Sets the sorting order of the renderer on the same object on the first frame (which of two
// overlapping transparent pieces draws on top).
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"

namespace tervane {

class RendererSortingOrder : public engine::Component {
  ENGINE_COMPONENT(RendererSortingOrder)
 public:
  int order = 0;

  void Start() override {
    if (auto* renderer = GetComponent<engine::Renderer>()) renderer->sortingOrder = order;
  }
  void Fields(engine::FieldVisitor& v) override { v("order", order); }
};

}  // namespace tervane
