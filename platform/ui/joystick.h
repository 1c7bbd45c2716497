#pragma once
// The on-screen joystick: a background circle with a handle that follows the finger within
// handleRange of the background's radius. Horizontal and Vertical read -1..1 (zero inside the
// dead zone, optionally snapped to -1/0/1); releasing the finger or ResetState puts the handle
// back to the centre and the input to zero. FixedJoystick stays where the layout put it.
#include "platform/ui/event_handlers.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
 public:
  enum class AxisOptions : int { Both, Horizontal, Vertical };

  float handleRange = 1;
  float deadZone = 0;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  float Horizontal() const;
  float Vertical() const;
  Vector2 Direction() const { return {Horizontal(), Vertical()}; }
  // The raw input vector, length at most 1.
  Vector2 input() const { return input_; }
  // Handle to the centre, input to (0, 0), as on release.
  void ResetState();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { ResetState(); }
  void Fields(FieldVisitor& v) override;

 private:
  float Snap(float value, int axis) const;
  Vector2 input_{0, 0};
};

class FixedJoystick : public Joystick {
  ENGINE_COMPONENT(FixedJoystick)
};

}  // namespace engine
