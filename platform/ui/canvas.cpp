/*
 * Ties canvases and canvas groups to the rect transform nodes they sit on, and works out how large
 * a root canvas is. Enabling writes the component into its node, and disabling takes it out again.
 * For the size, CanvasScaler::Handle stores a scale factor in the canvas, which FitToScreen then
 * reads, so a fit done before Handle uses the previous factor.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/input/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

void Canvas::Fields(FieldVisitor& v) {
  v("renderMode", renderMode);
  v("sortingOrder", sortingOrder);
  v("planeDistance", planeDistance);
}

void Canvas::Awake() { EnsureRectTransform(gameObject()); }
void Canvas::OnEnable() {
  EnsureRectTransform(gameObject())->node().canvas = this;
  UISystem::Get().AddCanvas(this);
}
void Canvas::OnDisable() {
  auto& node = EnsureRectTransform(gameObject())->node();
  // A different canvas may hold the node by now, so only this one's own entry is cleared.
  if (node.canvas == this) node.canvas = nullptr;
  UISystem::Get().RemoveCanvas(this);
}

void Canvas::SetScaleFactor(float f) {
  // NaN, infinity, zero and negative values all end up as 0.0001, because FitToScreen divides by
  // this factor.
  scaleFactor_ = std::isfinite(f) && f > 0.0001f ? f : 0.0001f;
}

bool Canvas::isRootCanvas() const {
  const Transform* p = transform()->parent();
  return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Goes on to the top rather than stopping at the first hit, so the last canvas found, the
  // outermost, wins.
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  return root;
}

RectTransform* Canvas::rectTransform() const { return EnsureRectTransform(gameObject()); }

Rect Canvas::pixelRect() const {
  if (renderMode == RenderMode::WorldSpace) {
    Rect r = rectTransform()->rect();
    return {0, 0, r.width, r.height};
  }
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::FitToScreen() {
  if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Transform* t = transform();
  if (rt->anchorMin() != Vector2(0, 0) || rt->anchorMax() != Vector2(0, 0))
    rt->SetAnchors({0, 0}, {0, 0});
  if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
  // Both anchors sit on one point by now, so the size delta is the full size. A 1600x900 screen at
  // scale 2 gives 800x450 units, which the local scale below brings back to 1600x900 pixels.
  rt->SetSizeDelta({w / scaleFactor_, h / scaleFactor_});
  if (t->localScale() != Vector3(scaleFactor_, scaleFactor_, 1))
    t->SetLocalScale({scaleFactor_, scaleFactor_, 1});
  if (t->localRotation() != Quaternion(1, 0, 0, 0)) t->SetLocalRotation(Quaternion(1, 0, 0, 0));
  // The anchored position is the screen centre, so world space is screen pixels.
  rt->SetAnchoredPosition({w * 0.5f, h * 0.5f});
}

void Canvas::ForceUpdateCanvases() { UISystem::Get().UpdateCanvases(); }

float CanvasScaler::ComputeScale(const Vector2& screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  Vector2 ref = referenceResolution;
  // The ratios and logarithms below need positive sizes; anything else falls back to scale 1.
  if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      // A 1600x600 screen against 800x600 has ratios 2 and 1: Expand takes 1, so the whole
      // reference area fits, and Shrink takes 2.
      return std::min(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::Shrink:
      return std::max(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // With the same ratios logW is 1 and logH is 0, so m = 0 gives 2, m = 1 gives 1 and m = 0.5
      // gives about 1.41.
      return std::pow(2.0f, logW + (logH - logW) * m);
    }
  }
}

void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == RenderMode::WorldSpace) return;
  canvas->SetScaleFactor(
      ComputeScale({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}));
}

void CanvasScaler::Fields(FieldVisitor& v) {
  v("uiScaleMode", uiScaleMode);
  v("scaleFactor", scaleFactor);
  v("referenceResolution", referenceResolution);
  v("screenMatchMode", screenMatchMode);
  v("matchWidthOrHeight", matchWidthOrHeight);
}

void CanvasGroup::OnEnable() { EnsureRectTransform(gameObject())->node().group = this; }
void CanvasGroup::OnDisable() {
  auto& node = EnsureRectTransform(gameObject())->node();
  if (node.group == this) node.group = nullptr;
}

void CanvasGroup::Fields(FieldVisitor& v) {
  v("alpha", alpha);
  v("interactable", interactable);
  v("blocksRaycasts", blocksRaycasts);
  v("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
