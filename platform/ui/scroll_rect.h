#pragma once
// Scroll view: drags move `content` inside `viewport` (or the scroll rect's own rectangle)
// along the enabled axes. Elastic movement lets the content be pulled past its edges with a
// rubber band and springs it back over `elasticity` seconds; clamped movement stops it at the
// edges; inertia lets a released drag coast, slowing by decelerationRate per second. The
// normalised position is 0 at the left/bottom end and 1 at the right/top end.
#include "platform/ui/event_handlers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  ENGINE_COMPONENT(ScrollRect)

 public:
  enum class MovementType : int { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  UIEvent<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(const Vector2& v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool isDragging() const { return dragging_; }

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(const Vector2& p);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  RectTransform* viewRect() const;
  // Content and view bounds in the view's local space; content no bigger than the view is
  // widened to it around the content's pivot.
  void Bounds(Rect& view, Rect& contentBounds) const;
  Vector2 CalculateOffset(const Vector2& delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);

  bool dragging_ = false;
  Vector2 velocity_{0, 0};
  Vector2 pointerStartLocal_{0, 0};
  Vector2 contentStartPosition_{0, 0};
  Vector2 prevPosition_{0, 0};
  Rect prevView_, prevContent_;
  bool hasPrev_ = false;
};

}  // namespace engine
