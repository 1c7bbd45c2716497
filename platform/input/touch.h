#pragma once
// One finger on the screen as a frame sees it. Positions are screen pixels with the origin at the
// bottom-left corner and y up; delta is the move since the previous frame.
#include "platform/math/types.h"

namespace engine {

enum class TouchPhase : int { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 rawPosition{0, 0};  // where the finger first came down
  Vector2 deltaPosition{0, 0};
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
