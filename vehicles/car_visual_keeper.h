#pragma once
// The visual parts of a car template that the builder, the garage and the modes reach: the body
// colliders and the four wheel anchors (front-left, front-right, rear-left, rear-right). A wheel
// anchor's child 0 is the fitted wheel's rim, whose child 0 is the brake disc.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace tervane {

class CarVisualKeeper : public engine::Component {
  ENGINE_COMPONENT(CarVisualKeeper)
 public:
  static constexpr int kWheelCount = 4;

  std::vector<engine::Ref<engine::Collider>> meshColliders;
  std::vector<engine::Ref<engine::Transform>> wheelPositions;

  // The level's car surface on every body collider.
  void SetColliderMaterial(const std::shared_ptr<engine::PhysicMaterial>& material);

  void Fields(engine::FieldVisitor& v) override {
    v("meshColliders", meshColliders)("wheelPositions", wheelPositions);
  }
};

}  // namespace tervane
