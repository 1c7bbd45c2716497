#pragma once
// Masks clip the graphics below them. RectMask2D clips to its own rectangle. Mask clips to the
// graphic on its object (drawn or not, showMaskGraphic); where that graphic is a sprite its
// alpha decides, elsewhere its rectangle. Both also stop touches outside them from reaching the
// clipped graphics.
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"

namespace engine {

class RectTransform;

class RectMask2D : public Component, public ICanvasRaycastFilter {
  ENGINE_COMPONENT(RectMask2D)

 public:
  bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* camera) const override;
  // The clip rectangle in screen pixels (the bounds of the rectangle's world corners).
  Rect screenRect() const;
  void OnEnable() override;
  void OnDisable() override;
};

class Mask : public Component, public ICanvasRaycastFilter {
  ENGINE_COMPONENT(Mask)

 public:
  bool showMaskGraphic = true;

  bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* camera) const override;
  Rect screenRect() const;
  // The graphic that shapes the mask (on the same object), or null.
  Graphic* graphic() const;

  void Fields(FieldVisitor& v) override { v("showMaskGraphic", showMaskGraphic); }
  void OnEnable() override;
  void OnDisable() override;
};

// Bounds in screen pixels of a rectangle's world corners.
Rect ScreenBounds(const RectTransform* rect);

}  // namespace engine
