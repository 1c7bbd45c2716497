/*
 * Keeps each enabled mask registered on its object's rect transform node and drops the entry when
 * the mask is disabled. screenRect gives an upright bounding box, while touches are tested against
 * the rectangle itself. A rotated mask therefore accepts touches in less than its bounding box.
 */
#include "platform/ui/mask.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Compares all four corners because rotation can make any of them the extreme: a 100 by 100 square
// turned by 45 degrees gives a box about 141 wide.
Rect ScreenBounds(const RectTransform* rect) {
  auto corners = rect->GetWorldCorners();
  float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const Vector3& c : corners) {
    x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

Rect RectMask2D::screenRect() const { return ScreenBounds(EnsureRectTransform(gameObject())); }

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, const Camera* camera) const {
  return RectTransformUtility::RectangleContainsScreenPoint(EnsureRectTransform(gameObject()),
                                                            screenPoint, camera);
}

void RectMask2D::OnEnable() { EnsureRectTransform(gameObject())->node().rectMask = this; }
void RectMask2D::OnDisable() {
  auto& node = EnsureRectTransform(gameObject())->node();
  // Cleared only while it still holds this mask, so an entry stored since by another RectMask2D
  // survives.
  if (node.rectMask == this) node.rectMask = nullptr;
}

void Mask::OnEnable() {
  EnsureRectTransform(gameObject())->node().mask = this;
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}
void Mask::OnDisable() {
  auto& node = EnsureRectTransform(gameObject())->node();
  if (node.mask == this) node.mask = nullptr;
}

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

Rect Mask::screenRect() const { return ScreenBounds(EnsureRectTransform(gameObject())); }

// Only the rectangle counts here, not the graphic's alpha.
bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, const Camera* camera) const {
  return RectTransformUtility::RectangleContainsScreenPoint(EnsureRectTransform(gameObject()),
                                                            screenPoint, camera);
}

}  // namespace engine
