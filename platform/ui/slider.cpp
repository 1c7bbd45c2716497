/*
 * Maps a value in a range to the anchors of a fill and a handle, and maps pointer positions back
 * to a value. Pointer input becomes a fraction in UpdateDrag, goes through SetNormalizedValue to
 * Set, and Set clamps, stores, redraws and notifies in that order. Everything geometric uses
 * axis() as an index into vectors and reversed() to flip the fraction.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace engine {

void Slider::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("fillRect", fillRect);
  v("handleRect", handleRect);
  v("direction", direction);
  v("minValue", minValue_);
  v("maxValue", maxValue_);
  v("wholeNumbers", wholeNumbers_);
  v("value", value_);
}

int Slider::axis() const {
  return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}
bool Slider::reversed() const {
  return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::ClampValue(float v) const {
  if (!std::isfinite(v)) v = minValue_;
  // The limits may be given in either order: with min 10 and max 0, a value of 12 becomes 10.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::SetMinValue(float v) {
  minValue_ = std::isfinite(v) ? v : 0;
  Set(value_, true);
  // Set returns early when the value survives the new limit, yet its fraction has changed: 5 moves
  // from 0.5 to 0.25 when the maximum goes from 10 to 20.
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  maxValue_ = std::isfinite(v) ? v : 1;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (minValue_ == maxValue_) return 0;
  return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
  if (!std::isfinite(v)) v = 0;
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
  float clamped = ClampValue(v);
  // Also ends the loop when a listener sets the same value again.
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  // Invoked last, so listeners see the stored value and the updated anchors.
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Fields hands out value_ directly, without ClampValue, so it is brought into range here, with
  // no notification.
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    // The fill spans the cross axis fully and grows from the starting end: at 0.25 it covers
    // 0..0.25, or 0.75..1 when reversed.
    Vector2 min(0, 0), max(1, 1);
    if (reversed())
      min[a] = 1 - n;
    else
      max[a] = n;
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.get()) {
    // Only the sliding axis is overwritten; the handle keeps its cross-axis anchors.
    Vector2 min = handle->anchorMin(), max = handle->anchorMax();
    float p = reversed() ? 1 - n : n;
    min[a] = max[a] = p;
    handle->SetAnchors(min, max);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The handle moves within its parent's rectangle (the handle slide area), else the fill's
  // parent, else the slider's own.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = h->parentRect();
  if (!area)
    if (RectTransform* f = fillRect.get()) area = f->parentRect();
  if (!area) area = EnsureRectTransform(gameObject());
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position,
                                                                e.pressEventCamera, local))
    return;
  Rect r = area->rect();
  int a = axis();
  float size = r.size()[a];
  if (size <= 0) return;
  // r.min() is relative to the pivot: in an area 200 wide with a centred pivot, a local x of -50
  // gives (-50 + 100) / 200 = 0.25. Pointers beyond the ends clamp to 0 or 1.
  float n = std::clamp((local[a] - r.min()[a]) / size, 0.0f, 1.0f);
  SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base runs first, even when not interactable, to keep its pointer flags right; the value
  // then jumps to the pressed point.
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  // Checked on each event, so a drag stops having effect if the slider is switched off midway.
  if (!IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
