/*
 * Converts a pointer position into a stick vector in units of the background's half size, stores
 * it in input_ and moves the handle to match. Press and drag share one path; Horizontal and
 * Vertical apply snapping only when read, so input_ stays unsnapped.
 */
#include "platform/ui/joystick.h"

#include <cmath>

#include "platform/core/game_object.h"

namespace engine {

void Joystick::Fields(FieldVisitor& v) {
  v("handleRange", handleRange);
  v("deadZone", deadZone);
  v("axisOptions", axisOptions);
  v("snapX", snapX);
  v("snapY", snapY);
  v("background", background);
  v("handle", handle);
}

float Joystick::Snap(float value, int axis) const {
  if (value == 0) return 0;
  bool snap = axis == 0 ? snapX : snapY;
  if (!snap) return value;
  if (axisOptions != AxisOptions::Both) return value > 0 ? 1.0f : -1.0f;
  // Eight directions: an axis counts when the stick is within 67.5 degrees of it.
  float angle = std::atan2(std::fabs(input_.y), std::fabs(input_.x)) * 180.0f / 3.14159265f;
  // For input (0.9, 0.3) the angle is about 18 degrees: x reads 1 and y reads 0. Between 22.5 and
  // 67.5 both count, giving a diagonal.
  bool counts = axis == 0 ? angle < 67.5f : angle > 22.5f;
  return counts ? (value > 0 ? 1.0f : -1.0f) : 0.0f;
}

float Joystick::Horizontal() const { return Snap(input_.x, 0); }
float Joystick::Vertical() const { return Snap(input_.y, 1); }

void Joystick::ResetState() {
  input_ = {0, 0};
  if (RectTransform* h = handle.get()) h->SetAnchoredPosition({0, 0});
}

void Joystick::OnPointerDown(PointerEventData& e) { OnDrag(e); }

void Joystick::OnDrag(PointerEventData& e) {
  RectTransform* bg = background ? background.get() : EnsureRectTransform(gameObject());
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(bg, e.position, e.pressEventCamera,
                                                                local))
    return;
  Rect r = bg->rect();
  Vector2 radius = r.size() * 0.5f;
  if (radius.x <= 0 || radius.y <= 0) return;
  // Relative to the background's centre, in radii.
  Vector2 v = (local - r.center()) / radius;
  // Dropped before the length is taken, so sideways movement cannot shorten the remaining axis.
  if (axisOptions == AxisOptions::Horizontal) v.y = 0;
  if (axisOptions == AxisOptions::Vertical) v.x = 0;
  float m = glm::length(v);
  if (m > 1) v /= m;
  // Values past the dead zone are not rescaled: with 0.2, a push of 0.21 reads 0.21.
  if (m < deadZone) v = {0, 0};
  input_ = v;
  if (RectTransform* h = handle.get()) h->SetAnchoredPosition(input_ * radius * handleRange);
}

void Joystick::OnPointerUp(PointerEventData&) { ResetState(); }

}  // namespace engine
