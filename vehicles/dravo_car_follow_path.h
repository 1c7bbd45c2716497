#pragma once
// A trigger volume over a stretch where cars steer themselves along the level's path (tubes,
// spirals): a car that enters follows the path until its end or a reset, and the player's
// left/right input shifts its place across the path instead of steering.
#include "platform/core/component.h"

namespace tervane {

class DravoCarFollowPath : public engine::Component {
  ENGINE_COMPONENT(DravoCarFollowPath)
 public:
  float steeringSensitivity = 1;
  float lateralOffsetSpeed = 12;
  float maxLateralOffset = 10;
  // Only AI cars follow here.
  bool ignorePlayer = false;

  void OnTriggerEnter(engine::Collider& other) override;
  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
