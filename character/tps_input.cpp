/*
 * Turns the keys held this frame into the move vector and flags that TPSInput holds for the
 * walking character.
 */
#include "character/tps_input.h"

#include "platform/input/input.h"

namespace tervane {

using engine::Input;
using engine::KeyCode;

void TPSInput::ProcessInputEditor() {
  move = engine::Vector2(0, 0);
  if (Input::GetKey(KeyCode::W)) {
    move.y += 1;
    // Sprint is written only while W is held. Opposite keys cancel out in move, and W with D gives
    // (1, 1), which is longer than 1.
    sprint = Input::GetKey(KeyCode::LeftShift);
  }
  if (Input::GetKey(KeyCode::S)) move.y -= 1;
  if (Input::GetKey(KeyCode::A)) move.x -= 1;
  if (Input::GetKey(KeyCode::D)) move.x += 1;
  if (Input::GetKeyDown(KeyCode::Space)) jump = true;
  if (Input::GetKeyDown(KeyCode::F)) parachute = true;
}

void TPSInput::Fields(engine::FieldVisitor& v) {
  v("move", move);
  v("look", look);
  v("lookSensitivity", lookSensitivity);
  v("jump", jump);
  v("sprint", sprint);
  v("analogMovement", analogMovement);
  v("mouseInputCount", mouseInputCount);
  v("previousTouchPosition", previousTouchPosition);
  v("parachute", parachute);
}

}  // namespace tervane
