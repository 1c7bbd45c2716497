#pragma once
// UI layout helpers: padding and alignment; the rectangle itself is the math module's.
#include "platform/math/rect.h"
#include "platform/math/types.h"

namespace engine {

// Sides in pixels, as layout groups pad their children.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Where in a box something sits; text alignment and layout child alignment.
enum class TextAnchor : int {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// 0 left, 0.5 centre, 1 right.
inline float AnchorX(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
// 1 upper, 0.5 middle, 0 lower.
inline float AnchorY(TextAnchor a) { return 1.0f - static_cast<int>(a) / 3 * 0.5f; }

}  // namespace engine
