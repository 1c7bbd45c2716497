/*
 * Builds tweens that animate one property of a UI component. Nearly all go through Make, which
 * pairs a getter and a setter with a weak hold on the component, while TweenScale forwards to the
 * tween of the transform. The setters write straight to the component, so tweens on the same value
 * overwrite each other.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"

namespace engine {
namespace {

template <class T, class Get, class Set, class V>
Tween Make(T* target, Get get, Set set, const V& to, float duration) {
  if (!IsAlive(target)) return Tween();
  // The callbacks can outlive the component, so they test this reference on each use: once it is
  // gone, reads give V{} and writes do nothing.
  Ref<T> ref(target);
  return Tweens::To([ref, get] { return ref ? get(ref.get()) : V{}; },
                    [ref, set](const V& v) {
                      if (ref) set(ref.get(), v);
                    },
                    to, duration)
      .SetTarget(target);
}

}  // namespace

Tween TweenAnchorPos(RectTransform* r, const Vector2& to, float duration) {
  return Make(
      r, [](RectTransform* t) { return t->anchoredPosition(); },
      [](RectTransform* t, const Vector2& v) { t->SetAnchoredPosition(v); }, to, duration);
}

Tween TweenAnchorPosX(RectTransform* r, float to, float duration) {
  return Make(
      r, [](RectTransform* t) { return t->anchoredPosition().x; },
      [](RectTransform* t, const float& x) {
        // Reads y afresh at each write, so an X and a Y tween can run together: if y moves from 40
        // to 60 meanwhile, the next write keeps 60.
        t->SetAnchoredPosition({x, t->anchoredPosition().y});
      },
      to, duration);
}

Tween TweenAnchorPosY(RectTransform* r, float to, float duration) {
  return Make(
      r, [](RectTransform* t) { return t->anchoredPosition().y; },
      [](RectTransform* t, const float& y) {
        t->SetAnchoredPosition({t->anchoredPosition().x, y});
      },
      to, duration);
}

Tween TweenSizeDelta(RectTransform* r, const Vector2& to, float duration) {
  return Make(
      r, [](RectTransform* t) { return t->sizeDelta(); },
      [](RectTransform* t, const Vector2& v) { t->SetSizeDelta(v); }, to, duration);
}

Tween TweenScale(RectTransform* r, const Vector3& to, float duration) {
  // Make's check isn't on this path, and r is dereferenced just below.
  if (!IsAlive(r)) return Tween();
  return engine::TweenScale(r->transform(), to, duration);
}

// Writes all four channels, alpha included, so it competes with a TweenFade running on the same
// graphic.
Tween TweenColor(Graphic* g, const Color& to, float duration) {
  return Make(
      g, [](Graphic* x) { return x->color; }, [](Graphic* x, const Color& c) { x->color = c; }, to,
      duration);
}

Tween TweenFade(Graphic* g, float to, float duration) {
  return Make(
      g, [](Graphic* x) { return x->color.a; }, [](Graphic* x, const float& a) { x->color.a = a; },
      to, duration);
}

Tween TweenFade(CanvasGroup* g, float to, float duration) {
  return Make(
      g, [](CanvasGroup* x) { return x->alpha; },
      [](CanvasGroup* x, const float& a) { x->alpha = a; }, to, duration);
}

Tween TweenFillAmount(Image* image, float to, float duration) {
  return Make(
      image, [](Image* x) { return x->fillAmount(); },
      [](Image* x, const float& f) { x->SetFillAmount(f); }, to, duration);
}

}  // namespace engine
