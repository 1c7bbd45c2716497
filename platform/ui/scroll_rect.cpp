/*
 * Scrolls a content rectangle by writing its anchored position, driven by drags, the wheel, code
 * and per-frame motion. Bounds puts content and view into one space, and CalculateOffset turns
 * them into the shift that would bring the content back to the view's edges. The input handlers
 * and LateUpdate apply that shift at once, damped or over time. OnBeginDrag records the start that
 * OnDrag measures from, while LateUpdate coasts or springs outside a drag, samples the speed
 * during one, and reports changes.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace engine {
namespace {

// How far content moves when pulled `over` units past its edge in a view `viewSize` long.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  float sign = over < 0 ? -1.0f : 1.0f;
  // The result grows ever more slowly and stays below viewSize: 100 units over in a view of 200
  // give (1 - 1 / 1.275) * 200, about 43. The sign follows over.
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * sign;
}

}  // namespace

void ScrollRect::Fields(FieldVisitor& v) {
  v("content", content);
  v("viewport", viewport);
  v("horizontal", horizontal);
  v("vertical", vertical);
  v("movementType", movementType);
  v("elasticity", elasticity);
  v("inertia", inertia);
  v("decelerationRate", decelerationRate);
  v("scrollSensitivity", scrollSensitivity);
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  // Without a viewport the scroll rect's own object serves, and gains a RectTransform if it has
  // none.
  return EnsureRectTransform(gameObject());
}

void ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
  RectTransform* vr = viewRect();
  view = vr->rect();
  RectTransform* c = content.get();
  if (!c) {
    // Without content both rectangles are equal, so offsets and the normalised position come out
    // as zero.
    contentBounds = view;
    return;
  }
  auto corners = c->GetWorldCorners();
  Vector3 first = vr->transform()->InverseTransformPoint(corners[0]);
  float x0 = first.x, y0 = first.y, x1 = x0, y1 = y0;
  // Taking the extremes of all four corners keeps the box right when the content is rotated or
  // scaled against the view.
  for (const Vector3& w : corners) {
    Vector3 p = vr->transform()->InverseTransformPoint(w);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  Vector2 min(x0, y0), max(x1, y1);
  Vector2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    // Widening makes short content rest where its pivot says. With a view 200 high, content 50
    // high and pivot y 1, the excess of 150 all goes below, so the content's top belongs at the
    // view's top.
    float excess = view.size()[a] - (max[a] - min[a]);
    if (excess > 0) {
      min[a] -= excess * pivot[a];
      max[a] += excess * (1 - pivot[a]);
    }
  }
  contentBounds = Rect::MinMax(min.x, min.y, max.x, max.y);
}

// Returns the correction to add after moving the content by delta. With a view of 0..100, content
// at -50..150 and a delta of 70, the low edge lands at 20 and the offset is -20. Disabled axes
// give 0, and the 0.001 margin keeps rounding from counting as a gap.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  Vector2 offset(0, 0);
  if (movementType == MovementType::Unrestricted) return offset;
  Rect view, cb;
  Bounds(view, cb);
  const bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a]) continue;
    float min = cb.min()[a] + delta[a], max = cb.max()[a] + delta[a];
    if (min > view.min()[a] + 0.001f)
      offset[a] = view.min()[a] - min;
    else if (max < view.max()[a] - 0.001f)
      offset[a] = view.max()[a] - max;
  }
  return offset;
}

// Pins the disabled axes to their current value, so callers may compute both axes freely.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  if (!horizontal) p.x = current.x;
  if (!vertical) p.y = current.y;
  if (p != current) c->SetAnchoredPosition(p);
}

// Stops coasting, so leftover speed does not leak into the velocity sampled during the drag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  pointerStartLocal_ = {0, 0};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position,
                                                           e.pressEventCamera, pointerStartLocal_);
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position,
                                                                e.pressEventCamera, local))
    return;
  // Measured from the drag's start, not from the last event, so the rubber band's damping does not
  // build up over successive events.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect view, cb;
    Bounds(view, cb);
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.size()[a]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  Vector2 delta = e.scrollDelta;
  // A wheel scrolls down for positive values, the UI's y points up.
  delta.y *= -1;
  if (vertical && !horizontal) {
    // With one axis enabled, the larger wheel component drives it, so a vertical wheel can scroll
    // a horizontal list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // Only clamped movement is corrected here; elastic overshoot is left for LateUpdate to spring
  // back.
  if (movementType == MovementType::Clamped)
    position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({0, 0});
  if (!dragging_ && dt > 0 && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0))) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      // The spring takes priority over coasting on an axis that is out of bounds, and starts from
      // the speed the axis already has. The floor on elasticity keeps the smoothing time above
      // zero.
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        position[a] =
            Mathf::SmoothDamp(c->anchoredPosition()[a], c->anchoredPosition()[a] + offset[a], speed,
                              std::max(elasticity, 0.0001f), Mathf::Infinity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 falls to 135 after one second, however many frames that took.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped)
      position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  // Must run before prevPosition_ is updated below, since it needs the position last recorded. The
  // blend smooths uneven pointer movement: at dt 0.02 the speed moves a fifth of the way to the
  // new sample.
  if (dragging_ && inertia && dt > 0) {
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = velocity_ + (newVelocity - velocity_) * std::min(1.0f, dt * 10);
  }
  Rect view, cb;
  Bounds(view, cb);
  if (!hasPrev_ || view != prevView_ || cb != prevContent_ ||
      c->anchoredPosition() != prevPosition_) {
    // The first pass only records a baseline; later ones report moves from any source, as well as
    // size changes of view or content.
    bool notify = hasPrev_;
    prevView_ = view;
    prevContent_ = cb;
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    if (notify) onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
}

float ScrollRect::NormalizedPosition(int a) const {
  Rect view, cb;
  Bounds(view, cb);
  float hidden = cb.size()[a] - view.size()[a];
  // Nothing is hidden, so there is no range to divide by; the answer is just one end or the other.
  if (hidden <= 0.001f) return view.min()[a] > cb.min()[a] + 0.001f ? 1.0f : 0.0f;
  // With a view of 0..100 and content of -50..250, 200 units are hidden and the position is 50 /
  // 200 = 0.25.
  return (view.min()[a] - cb.min()[a]) / hidden;
}

Vector2 ScrollRect::normalizedPosition() const {
  return {NormalizedPosition(0), NormalizedPosition(1)};
}

void ScrollRect::SetNormalizedPosition(const Vector2& p) {
  // The second call measures the bounds again, after the first has moved the content.
  SetNormalizedPosition(p.x, 0);
  SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int a) {
  RectTransform* c = content.get();
  if (!c || !std::isfinite(value)) return;
  Rect view, cb;
  Bounds(view, cb);
  float hidden = cb.size()[a] - view.size()[a];
  // Inverse of NormalizedPosition. value is not limited to 0..1, and the enabled axes are not
  // consulted, so code can move an axis that the user cannot drag.
  float wantedMin = view.min()[a] - value * hidden;
  float shift = wantedMin - cb.min()[a];
  if (std::fabs(shift) <= 0.01f) return;
  Vector2 p = c->anchoredPosition();
  p[a] += shift;
  c->SetAnchoredPosition(p);
  velocity_[a] = 0;
}

}  // namespace engine
