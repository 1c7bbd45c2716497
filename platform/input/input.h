#pragma once
// Input as components read it, and the one queue that feeds it.
//
// Everything that produces input (the window's events, tests, the autoplay) pushes events into
// the queue; at the start of each frame's input step the queue is drained into the frame's state,
// which stays fixed until the next frame. A finger that comes down and lifts before the frame
// reads it is still seen: began in one frame, ended in the next (the rest of the queue waits a
// frame so events keep their order). The same holds for a key tapped between two frames.
//
// The mouse acts as finger 0 while its left button is held (simulateMouseWithTouches); its
// position and wheel are also readable on their own. Axes "Horizontal" and "Vertical" come from
// A/D, W/S and the arrow keys and move towards their target at a fixed rate, snapping through
// zero when reversed; the raw forms read -1, 0 or 1.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/input/touch.h"
#include "platform/math/types.h"

namespace engine {

class Input {
 public:
  // ---- reading (the frame's state) ----
  static int touchCount();
  // Index in [0, touchCount); out of range gives a default touch.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchSupported() { return true; }

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetKey(std::string_view name) { return GetKey(KeyFromName(name)); }
  static bool GetKeyDown(std::string_view name) { return GetKeyDown(KeyFromName(name)); }
  static bool GetKeyUp(std::string_view name) { return GetKeyUp(KeyFromName(name)); }
  static bool anyKey();
  static bool anyKeyDown();

  // "Horizontal" or "Vertical"; unknown axes read 0 and log once.
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);

  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();
  // Text typed this frame (UTF-8), for text fields.
  static const std::string& inputString();

  static bool simulateMouseWithTouches();
  static void SetSimulateMouseWithTouches(bool on);

  // ---- writing (the queue) ----
  static void PushTouch(int fingerId, TouchPhase phase, const Vector2& position);
  static void PushKey(KeyCode key, bool down);
  static void PushKey(std::string_view name, bool down) { PushKey(KeyFromName(name), down); }
  static void PushMouseMove(const Vector2& position);
  static void PushMouseButton(int button, bool down, const Vector2& position);
  static void PushScroll(const Vector2& delta);
  static void PushText(std::string_view utf8);
  // Lifts every finger, key and button (the window lost focus).
  static void PushReleaseAll();

  // Drains the queue into this frame's state; runs once per frame, the engine's input step calls
  // it (the UI's event step calls it too, so the order of systems does not matter).
  static void BeginFrame();
  // Forgets the queue and every state (engine shutdown).
  static void Reset();
};

}  // namespace engine
