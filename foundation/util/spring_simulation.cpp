/*
 * Moves the target's local position towards zero with a damped spring. AddVelocity feeds pushes
 * into the velocity that LateUpdate integrates.
 */
#include "foundation/util/spring_simulation.h"

#include <glm/geometric.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/store/format.h"

namespace tervane {

void SpringSimulation::LateUpdate() {
  if (!target) return;
  engine::Vector3 position = target->localPosition();
  engine::Vector3 acceleration = -k * position / m;
  // Velocity is updated before position uses it. With the defaults, an offset of 1 at rest gives
  // -6, damped to -5.88, and moves to 0.8824.
  velocity = (velocity + acceleration * kStep) * engine::Mathf::Clamp01(1 - drag * kStep);
  target->SetLocalPosition(position + velocity * kStep);
  if (glm::dot(velocity, velocity) < kSettledSqrSpeed) shouldUpdate = false;
}

void SpringSimulation::AddVelocity(const engine::Vector3& push) {
  velocity += transform()->InverseTransformDirection(push) * mul;
  shouldUpdate = true;
  std::string text = "(";
  text += engine::FormatFixed(velocity.x, 2);
  text += ", ";
  text += engine::FormatFixed(velocity.y, 2);
  text += ", ";
  text += engine::FormatFixed(velocity.z, 2);
  text += ")";
  engine::Log::Info(text);
}

}  // namespace tervane
