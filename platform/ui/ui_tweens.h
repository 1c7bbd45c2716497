#pragma once
// Tweens of UI values. Each takes its component as target (Tweens::Kill(component) stops it)
// and dies quietly with it; a null component gives an inactive handle.
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine {

Tween TweenAnchorPos(RectTransform* r, const Vector2& to, float duration);
Tween TweenAnchorPosX(RectTransform* r, float to, float duration);
Tween TweenAnchorPosY(RectTransform* r, float to, float duration);
Tween TweenSizeDelta(RectTransform* r, const Vector2& to, float duration);
// Local scale of the rectangle's transform.
Tween TweenScale(RectTransform* r, const Vector3& to, float duration);
Tween TweenColor(Graphic* g, const Color& to, float duration);
// The alpha of a graphic's colour.
Tween TweenFade(Graphic* g, float to, float duration);
Tween TweenFade(CanvasGroup* g, float to, float duration);
Tween TweenFillAmount(Image* image, float to, float duration);

}  // namespace engine
