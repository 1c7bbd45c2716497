#pragma once
// The touch queries the cameras share: this frame's fingers (the mouse counts as finger 0) and
// whether a finger is over a UI element, so a press on a button never turns the view.
#include "platform/input/touch.h"

namespace tervane {

class TouchUtility {
 public:
  // Kept for the scenes that switch it; the cameras read the touches either way.
  static bool Enabled;

  static int TouchCount();
  // Out of range gives a default touch.
  static engine::Touch GetTouch(int index);
  // True when that pointer is over a UI element of the current event system (false without one).
  static bool TouchedUI(int fingerId);
};

}  // namespace tervane
