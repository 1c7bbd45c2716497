#pragma once
// Eases a transform's local position back to zero like a damped spring.
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/types.h"

namespace tervane {

class SpringSimulation : public engine::Component {
  ENGINE_COMPONENT(SpringSimulation)
 public:
  // The spring always steps this much, whatever the frame time.
  static constexpr float kStep = 0.02f;
  static constexpr float kSettledSqrSpeed = 0.1f;

  engine::Ref<engine::Transform> target;
  float k = 300;
  float m = 1;
  float drag = 1;
  float mul = -1;
  engine::Vector3 velocity{0, 0, 0};
  bool shouldUpdate = false;

  void LateUpdate() override;
  // The push is given in world space and taken in this object's frame, scaled by mul.
  void AddVelocity(const engine::Vector3& push);

  void Fields(engine::FieldVisitor& v) override {
    v("target", target);
    v("k", k);
    v("m", m);
    v("drag", drag);
    v("mul", mul);
    v("velocity", velocity);
    v("shouldUpdate", shouldUpdate);
  }
};

}  // namespace tervane
