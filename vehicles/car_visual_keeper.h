#pragma once
// The visual parts of a car template that the builder, the garage and the modes reach: the body
// colliders, the body's renderers and the four wheel anchors (front-left, front-right, rear-left,
// rear-right). A wheel anchor's child 0 is the fitted wheel's rim, whose child 0 is the brake disc.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace tervane {

class CarVisualKeeper : public engine::Component {
  ENGINE_COMPONENT(CarVisualKeeper)
 public:
  static constexpr int kWheelCount = 4;

  std::vector<engine::Ref<engine::Collider>> meshColliders;
  // A blob shadow under the car for floors without real shadows; none when the car casts its own.
  engine::Ref<engine::Renderer> shadowRenderer;
  std::vector<engine::Ref<engine::Renderer>> mainRenderers;
  std::vector<engine::Ref<engine::Transform>> wheelPositions;

  // The level's car surface on every body collider.
  void SetColliderMaterial(const std::shared_ptr<engine::PhysicMaterial>& material);
  // The renderers of anchor idx: the rim (child 0), the tire (the anchor's child 1, or the rim's
  // child 1 where the wheel carries its tire) and the brake disc (the rim's child 0). Each is none
  // when that part or its renderer is missing.
  void GetWheelRenderer(int idx, engine::Renderer*& rim, engine::Renderer*& tire,
                        engine::Renderer*& disc) const;

  void Fields(engine::FieldVisitor& v) override {
    v("meshColliders", meshColliders);
    v("shadowRenderer", shadowRenderer);
    v("mainRenderers", mainRenderers);
    v("wheelPositions", wheelPositions);
  }
};

}  // namespace tervane
