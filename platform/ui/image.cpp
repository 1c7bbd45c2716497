/*
 * Builds the meshes of sprite and raw-texture graphics. OnPopulateMesh passes the object's
 * rectangle and the active sprite's uv to the populate method chosen by type, which adds vertices
 * in local space with the colour baked in. Setting a field or the fill amount does not mark the
 * mesh dirty; ContentChanged finds the difference by comparing the current inputs with a stored
 * copy. A new input that shapes the mesh therefore has to join that comparison too.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Sprite pixels per canvas unit are taken at this density.
constexpr float kReferencePixelsPerUnit = 100;

Vector2 Lerp2(const Vector2& a, const Vector2& b, const Vector2& t) { return a + (b - a) * t; }

// Where a ray from c at angle a (degrees) leaves the rectangle r (c inside or on r).
Vector2 RayToEdge(const Rect& r, const Vector2& c, float degrees) {
  float rad = degrees * kPi / 180.0f;
  Vector2 d(std::cos(rad), std::sin(rad));
  // The nearest wall in the ray's direction gives the distance t. The 1e-6 thresholds matter when
  // c lies on a wall: at 90 degrees the float cosine is a tiny negative number, and from a corner
  // on the left edge it would otherwise give t = 0 instead of the distance to the top.
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
  if (t > 1e29f) t = 0;
  return c + d * t;
}

// Degrees counter-clockwise from the +x axis, between -180 and 180, so callers comparing angles
// must wrap the difference.
float AngleTo(const Vector2& c, const Vector2& p) {
  return std::atan2(p.y - c.y, p.x - c.x) * 180.0f / kPi;
}

}  // namespace

void Image::SetFillAmount(float amount) {
  // Infinity becomes 0 as well, not 1, because the finite check comes before the clamp.
  fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

const Sprite* Image::activeSprite() const {
  return overrideSprite ? overrideSprite.get() : sprite.get();
}

GraphicTexture Image::mainTexture() const {
  const Sprite* s = activeSprite();
  return {s ? s->texture() : nullptr, nullptr};
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("sprite", sprite);
  v("type", type);
  v("preserveAspect", preserveAspect);
  v("fillCenter", fillCenter);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillClockwise", fillClockwise);
  v("fillAmount", fillAmount_);
  v("overrideSprite", overrideSprite);
}

float Image::preferredWidth() const {
  // Reads sprite rather than activeSprite(), so a temporary override does not change the size the
  // layout sees.
  const Sprite* s = sprite.get();
  if (!s) return 0;
  // A sliced image can shrink to its borders: 16 + 16 pixels at 100 pixels per unit ask for 32
  // units, whatever the sprite's full width.
  if (type == Type::Sliced) return (s->border().x + s->border().z) * 100 / s->pixelsPerUnit();
  return s->rect().width * kReferencePixelsPerUnit / s->pixelsPerUnit();
}

float Image::preferredHeight() const {
  const Sprite* s = sprite.get();
  if (!s) return 0;
  if (type == Type::Sliced) return (s->border().y + s->border().w) * 100 / s->pixelsPerUnit();
  return s->rect().height * kReferencePixelsPerUnit / s->pixelsPerUnit();
}

void Image::SetNativeSize() {
  const Sprite* s = sprite.get();
  if (!s) return;
  // A 200x100 sprite at 200 pixels per unit has k = 0.5 and becomes 100x50 units.
  float k = kReferencePixelsPerUnit / s->pixelsPerUnit();
  rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s->rect().width * k);
  rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s->rect().height * k);
}

Image::Inputs Image::CurrentInputs() const {
  return {activeSprite(), type,       preserveAspect, fillCenter,
          fillClockwise,  fillMethod, fillOrigin,     fillAmount_};
}

bool Image::ContentChanged() {
  Inputs now = CurrentInputs();
  // Sprites are compared by address, so editing one in place is not noticed. Asking also stores
  // the new inputs: a second call returns false, and the caller that got true has to rebuild.
  if (now == built_) return false;
  built_ = now;
  return true;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  Rect r = rectTransform()->rect();
  const Sprite* s = activeSprite();
  Vector4 uv = s ? s->uv() : Vector4(0, 0, 1, 1);
  switch (type) {
    case Type::Sliced:
      // PopulateSliced dereferences the sprite without a check, so this test guards it. Without a
      // border the image falls back to one quad.
      if (s && s->hasBorder()) return PopulateSliced(vh, r, uv);
      return PopulateSimple(vh, r, uv);
    case Type::Filled:
      return PopulateFilled(vh, r, uv);
    case Type::Simple:
    case Type::Tiled:
    default:
      return PopulateSimple(vh, r, uv);
  }
}

void Image::PopulateSimple(VertexHelper& vh, const Rect& rect, const Vector4& uv) {
  Rect r = rect;
  const Sprite* s = activeSprite();
  // The height checks keep both aspect divisions away from zero.
  if (preserveAspect && s && s->rect().height > 0 && r.height > 0) {
    float spriteAspect = s->rect().width / s->rect().height;
    float rectAspect = r.width / r.height;
    Vector2 pivot = rectTransform()->pivot();
    // A sprite wider than the rectangle keeps the full width and loses height. With aspect 2 in a
    // 100x100 rectangle, h is 50, and a pivot of 0.5 moves the quad up by 25; the pivot decides
    // where the spare space goes.
    if (spriteAspect > rectAspect) {
      float h = r.width / spriteAspect;
      r.y += (r.height - h) * pivot.y;
      r.height = h;
    } else {
      float w = r.height * spriteAspect;
      r.x += (r.width - w) * pivot.x;
      r.width = w;
    }
  }
  vh.AddQuad(r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, color);
}

void Image::PopulateSliced(VertexHelper& vh, const Rect& r, const Vector4& uv) {
  const Sprite* s = activeSprite();
  float k = kReferencePixelsPerUnit / s->pixelsPerUnit();
  Vector4 b = s->border() * k;  // left, bottom, right, top in canvas units
  // Borders wider than the rectangle shrink together so the corners never overlap.
  float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
  // Same rule as sx: borders of 30 + 30 in a length of 40 scale by 2/3 to 20 each, which leaves no
  // middle strip.
  float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
  float xs[4] = {r.xMin(), r.xMin() + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
  Vector2 ts = s->textureSize();
  Vector4 pb = s->border();
  // The uv cuts use unscaled border pixels over the size of the texture, so a shrunken corner
  // still shows its whole border. A 16 pixel border in a 256 pixel texture cuts 0.0625 in from the
  // sprite's own uv edge.
  float us[4] = {uv.x, uv.x + pb.x / ts.x, uv.z - pb.z / ts.x, uv.z};
  float vs[4] = {uv.y, uv.y + pb.y / ts.y, uv.w - pb.w / ts.y, uv.w};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Strips without area add no vertices.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      vh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                 color);
    }
}

void Image::PopulateFilled(VertexHelper& vh, const Rect& r, const Vector4& uv) {
  float f = fillAmount_;
  if (f <= 0) return;
  Vector2 uvMin(uv.x, uv.y), uvMax(uv.z, uv.w);
  // Maps a local point to the uv it has in the full rectangle, so a partial fill reveals part of
  // the sprite instead of squeezing it. The 1e-6 floor avoids dividing by a zero size.
  auto uvAt = [&](const Vector2& p) {
    Vector2 t((p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f));
    return Lerp2(uvMin, uvMax, t);
  };
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    Vector2 lo = r.min(), hi = r.max();
    float length = hi[axis] - lo[axis];
    // Origin 1 anchors the fill at the right or top; other values anchor it at the left or bottom.
    if (fillOrigin == 1)
      lo[axis] = hi[axis] - length * f;
    else
      hi[axis] = lo[axis] + length * f;
    vh.AddQuad(lo, hi, uvAt(lo), uvAt(hi), color);
    return;
  }

  // Radial fills: a fan from the centre sweeping from the origin's side.
  Vector2 c;
  float start, sweep;
  // Wraps any origin into 0..3, negatives included: -1 becomes 3.
  int o = ((fillOrigin % 4) + 4) % 4;
  float dir = fillClockwise ? -1.0f : 1.0f;
  if (fillMethod == FillMethod::Radial90) {
    const Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    // The lowest angle of the quarter turn that faces into the rectangle from each corner. Bottom
    // left covers 0 to 90, so a clockwise fill starts at 90 and runs down.
    const float quadrantMin[4] = {0, 270, 180, 90};
    c = corners[o];
    start = fillClockwise ? quadrantMin[o] + 90 : quadrantMin[o];
    sweep = 90 * f * dir;
  } else if (fillMethod == FillMethod::Radial180) {
    const Vector2 edges[4] = {{r.center().x, r.yMin()},
                              {r.xMin(), r.center().y},
                              {r.center().x, r.yMax()},
                              {r.xMax(), r.center().y}};
    const float inward[4] = {90, 0, -90, 180};
    c = edges[o];
    start = fillClockwise ? inward[o] + 90 : inward[o] - 90;
    sweep = 180 * f * dir;
  } else {
    const float origin[4] = {-90, 0, 90, 180};
    c = r.center();
    start = origin[o];
    sweep = 360 * f * dir;
  }
  // Boundary points: the start, every corner the sweep passes, the end.
  std::vector<std::pair<float, Vector2>> points;
  points.push_back({0, RayToEdge(r, c, start)});
  const Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (const Vector2& corner : corners) {
    // The centre of a 90 degree fill is itself a corner; it has no angle and is already the fan's
    // hub.
    if (glm::length(corner - c) < 1e-5f) continue;
    float a = AngleTo(c, corner);
    float delta = (a - start) * dir;  // how far along the sweep, in [0, 360)
    delta = std::fmod(std::fmod(delta, 360.0f) + 360.0f, 360.0f);
    // Corners at either end of the sweep are left out because the start and end points cover them.
    // In a square filled 0.5 clockwise from the bottom by Radial360, the corners lie at 45, 135,
    // 225 and 315; the first two are kept, giving four points and three triangles.
    if (delta > 1e-4f && delta < std::fabs(sweep) - 1e-4f) points.push_back({delta, corner});
  }
  points.push_back({std::fabs(sweep), RayToEdge(r, c, start + sweep)});
  std::sort(points.begin(), points.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Vertices already in vh shift the indices, so triangles count from here. Point i is vertex
  // centre + 1 + i, and each point after the first closes a triangle with the one before it.
  int centre = vh.currentVertCount();
  vh.AddVert({c.x, c.y, 0}, color, uvAt(c));
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector2& p = points[i].second;
    vh.AddVert({p.x, p.y, 0}, color, uvAt(p));
    if (i > 0)
      vh.AddTriangle(centre, centre + static_cast<int>(i), centre + static_cast<int>(i) + 1);
  }
}

void RawImage::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  // The rectangle travels as a Vector4 and is copied back, so values written by the visitor reach
  // uvRect.
  Vector4 uv(uvRect.x, uvRect.y, uvRect.width, uvRect.height);
  v("uvRect", uv);
  uvRect = {uv.x, uv.y, uv.z, uv.w};
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  Rect r = rectTransform()->rect();
  vh.AddQuad(r.min(), r.max(), uvRect.min(), uvRect.max(), color);
}

bool RawImage::ContentChanged() {
  if (builtTexture_ == texture.get() && builtUv_ == uvRect) return false;
  builtTexture_ = texture.get();
  builtUv_ = uvRect;
  return true;
}

}  // namespace engine
