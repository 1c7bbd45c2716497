#pragma once
// Raw quaternion blends: per-component arithmetic, not normalised.
#include "platform/core/component.h"
#include "platform/math/types.h"

namespace tervane {

class QuaternionExtension {
 public:
  static engine::Quaternion Lerp(engine::Quaternion p, const engine::Quaternion& q, float t,
                                 bool shortWay);
  // Falls back to Lerp where the two are (nearly) parallel, which would divide by sin 0.
  static engine::Quaternion Slerp(engine::Quaternion p, const engine::Quaternion& q, float t,
                                  bool shortWay);
  static engine::Vector3 Slerp(const engine::Vector3& start, const engine::Vector3& end,
                               float percent, bool shortestWay);
  static engine::Quaternion ScalarMultiply(const engine::Quaternion& q, float scalar);
  static engine::Quaternion Add(const engine::Quaternion& p, const engine::Quaternion& q);
};

// Empty component that the helpers once came with.
class QuaternionExtensionComponent : public engine::Component {
  ENGINE_COMPONENT(QuaternionExtensionComponent)
};

}  // namespace tervane
