#pragma once
// What the on-foot controls write for the walking character: the joystick's direction (x right,
// y forward, each -1..1) and the run toggle. The keyboard mapping serves desktop testing.
#include "platform/core/component.h"
#include "platform/math/types.h"

namespace tervane {

class TPSInput : public engine::Component {
  ENGINE_COMPONENT(TPSInput)
 public:
  engine::Vector2 move{0, 0};
  engine::Vector2 look{0, 0};
  float lookSensitivity = 1;
  bool jump = false;
  bool sprint = false;
  // When false, any direction walks at full speed.
  bool analogMovement = false;
  bool parachute = false;

  // W and S forward and back (W with Left Shift runs), A and D left and right; Space and F
  // pressed this frame set jump and parachute.
  void ProcessInputEditor();

  void Fields(engine::FieldVisitor& v) override;

 private:
  int mouseInputCount = 0;
  engine::Vector2 previousTouchPosition{0, 0};
};

}  // namespace tervane
