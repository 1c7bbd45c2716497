#pragma once
// The weights of the driver's IK corrections, on the character's animator object: the car entry
// clip animates them, so the clip decides when each correction fades in and out.
#include "platform/core/component.h"

namespace tervane {

class IKDriverAnimateProxy : public engine::Component {
  ENGINE_COMPONENT(IKDriverAnimateProxy)
 public:
  float weight = 1;
  float weightDriveHips = 0;
  float weightDriveLeftArm = 0;
  float weightDriveRightArm = 0;
  float weightDoorSpine = 0;
  float weightDoorLeftArm = 0;

  void Fields(engine::FieldVisitor& v) override {
    v("weight", weight);
    v("weightDriveHips", weightDriveHips);
    v("weightDriveLeftArm", weightDriveLeftArm);
    v("weightDriveRightArm", weightDriveRightArm);
    v("weightDoorSpine", weightDoorSpine);
    v("weightDoorLeftArm", weightDoorLeftArm);
  }
};

}  // namespace tervane
