/*
 * Base behaviour of a drawable UI component: it registers with its rect transform's node while
 * enabled, answers hit tests and rebuilds its mesh when something it depends on has changed. The
 * fade methods animate tint_, which is separate from color and so does not cause a mesh rebuild.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

// Only settings are copied. The cached rect transform, running fade and built mesh belong to the
// source object, so the copy starts without them.
Graphic::Graphic(const Graphic& o)
    : Component(o),
      ILayoutElement(o),
      color(o.color),
      raycastTarget(o.raycastTarget),
      material(o.material),
      tint_(o.tint_) {}

void Graphic::Fields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  if (!rectTransform_) rectTransform_ = EnsureRectTransform(gameObject());
  return rectTransform_;
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

float Graphic::canvasScale() const {
  // A positive stored scale saves the climb to the canvas.
  if (canvasScale_ > 0) return canvasScale_;
  Canvas* c = canvas();
  return c ? c->rootCanvas()->scaleFactor() : 1.0f;
}

void Graphic::OnEnable() {
  rectTransform()->node().graphic = this;
  verticesDirty_ = true;
}

void Graphic::OnDisable() {
  depth_ = -1;
  // Another graphic on the same object may have registered since; its entry must stay.
  if (rectTransform()->node().graphic == this) rectTransform()->node().graphic = nullptr;
}

// The tween's callbacks hold this object's raw pointer, so it must not outlive the object.
void Graphic::OnDestroy() { tintTween_.Kill(); }

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha) {
  Color end = target;
  // With a current alpha of 0.5 and a target of (1, 0, 0, 1), the fade ends at (1, 0, 0, 0.5).
  if (!useAlpha) end.a = tint_.a;
  // Stopped before the immediate path too, or an older fade would overwrite the tint set there.
  tintTween_.Kill();
  if (duration <= 0 || !gameObject() || !gameObject()->activeInHierarchy()) {
    tint_ = end;
    return;
  }
  tintTween_ =
      Tweens::To([this] { return tint_; }, [this](const Color& c) { tint_ = c; }, end, duration)
          .SetUpdate(ignoreTimeScale)
          .SetEase(Ease::Linear)
          .SetTarget(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // The current red, green and blue become the goal, so a colour fade in progress stops where it
  // is.
  Color end = tint_;
  end.a = alpha;
  CrossFadeColor(end, duration, ignoreTimeScale, true);
}

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* camera) const {
  if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, camera))
    return false;
  bool groupsCount = true;
  for (const Transform* t = transform(); t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      if (!c->IsAlive() || !c->enabled()) continue;
      if (auto* group = dynamic_cast<const CanvasGroup*>(c.get())) {
        if (!groupsCount) continue;
        if (!group->blocksRaycasts) return false;
        // Groups further up no longer count, so a parent group that blocks no raycasts cannot hide
        // this graphic. Raycast filters on ancestors still apply.
        if (group->ignoreParentGroups) groupsCount = false;
      } else if (auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c.get())) {
        if (!filter->IsRaycastLocationValid(screenPoint, camera)) return false;
      }
    }
  }
  return true;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = rectTransform()->rect();
  vh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1}, color);
}

bool Graphic::UpdateMesh() {
  Rect r = rectTransform()->rect();
  bool content = ContentChanged();
  if (!verticesDirty_ && !content && r == builtRect_ && color == builtColor_) return false;
  // Cleared before the mesh is built, so a change marked during the build is picked up by the next
  // call.
  verticesDirty_ = false;
  builtRect_ = r;
  builtColor_ = color;
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  for (auto& c : gameObject()->components()) {
    if (!c->IsAlive() || !c->enabled()) continue;
    // Modifiers run in component order, each working on the mesh the one before it left.
    if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get())) modifier->ModifyMesh(mesh_);
  }
  return true;
}

}  // namespace engine
