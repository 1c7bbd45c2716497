/*
 * Draws a 128 by 128 portrait for each character look by painting soft-edged shapes one over
 * another into a pixel array. Each shape is a function giving the distance from its edge, which
 * Paint turns into coverage and blends over what is there, so the order of the Paint calls decides
 * what hides what. Thumbnail then turns the pixels into a texture and a sprite.
 */
#include "content/character_thumbnails.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/characters/character_looks.h"
#include "platform/assets/resources.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite.h"

namespace tervane::content {
namespace {

using engine::Color;

constexpr int kSize = 128;

// Paints a shape over the picture with a one-pixel soft edge; `distance` in pixels, negative
// inside.
template <class Distance>
void Paint(std::vector<Color>& px, const Color& c, Distance distance) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Sampled at the pixel's centre. Coverage falls from 1 half a pixel inside the edge to 0
      // half a pixel outside it; a distance of 0.25 gives 0.25.
      const float a = std::clamp(0.5f - distance(x + 0.5f, y + 0.5f), 0.0f, 1.0f) * c.a;
      if (a <= 0) continue;
      Color& p = px[static_cast<size_t>(y) * kSize + x];
      p = Color(p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a,
                std::max(p.a, a));
    }
}

auto Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    // The scaled radius is 1 on the edge, and the smaller radius turns it back into pixels: exact
    // for a circle, approximate for an ellipse. For the badge, the point (126, 64) gives 0.
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
  };
}

// The larger distance is negative only where both are, so the result is the overlap of the two
// shapes.
template <class A, class B>
auto Within(A a, B b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

auto Below(float line) {
  return [=](float, float y) { return y - line; };
}

std::unique_ptr<engine::ScriptableObject> Thumbnail(const CharacterLook& look) {
  std::vector<Color> px(static_cast<size_t>(kSize) * kSize, Color(0, 0, 0, 0));
  const float c = kSize / 2.0f;
  auto badge = Ellipse(c, c, 62, 62);
  Paint(px, Color(0.95f, 0.95f, 0.95f, 1), badge);
  Paint(px, Color(0.22f, 0.52f, 0.72f, 1), Ellipse(c, c, 58, 58));
  Paint(px, Color(0.30f, 0.62f, 0.80f, 1), Within(Ellipse(c, c, 58, 58), Below(c - 6)));
  // Shoulders, kept inside the badge.
  Paint(px, look.sleeves, Within(Ellipse(c, 6, 52, 40), Ellipse(c, c, 58, 58)));
  Paint(px, look.shirt, Within(Ellipse(c, 6, 36, 42), Ellipse(c, c, 58, 58)));
  const float hx = c, hy = 74, hr = 30;
  switch (look.headStyle) {
    case HeadStyle::Mask:
      Paint(px, look.head, Ellipse(hx, hy, hr * 0.9f, hr));
      Paint(px, look.eyes, Ellipse(hx - 12, hy + 4, 8, 11));
      Paint(px, look.eyes, Ellipse(hx + 12, hy + 4, 8, 11));
      break;
    case HeadStyle::Helmet:
      Paint(px, look.skin, Ellipse(hx, hy - 4, hr * 0.8f, hr * 0.85f));
      Paint(px, look.head, Within(Ellipse(hx, hy, hr, hr), Below(hy + hr)));
      Paint(px, look.eyes, Ellipse(hx, hy + 2, hr * 0.8f, 9));
      break;
    case HeadStyle::Fur:
      Paint(px, look.head, Ellipse(hx, hy, hr * 1.05f, hr));
      Paint(px, look.head, Ellipse(hx - hr, hy + 2, 9, 10));
      Paint(px, look.head, Ellipse(hx + hr, hy + 2, 9, 10));
      Paint(px, look.skin, Ellipse(hx, hy - 6, hr * 0.65f, hr * 0.6f));
      Paint(px, look.eyes, Ellipse(hx - 8, hy + 4, 3.5f, 4));
      Paint(px, look.eyes, Ellipse(hx + 8, hy + 4, 3.5f, 4));
      break;
    case HeadStyle::Hair:
      Paint(px, look.skin, Ellipse(hx, hy, hr * 0.85f, hr));
      // The hair is kept only above hy + 12, which is y 86, so it forms a cap and leaves the face
      // showing.
      Paint(px, look.head, Within(Ellipse(hx, hy + 4, hr * 0.9f, hr * 0.95f),
                                  [=](float, float y) { return hy + 12 - y; }));
      Paint(px, look.eyes, Ellipse(hx - 9, hy + 2, 3, 3.5f));
      Paint(px, look.eyes, Ellipse(hx + 9, hy + 2, 3, 3.5f));
      break;
  }
  auto texture = engine::Texture2D::Create(kSize, kSize);
  texture->name = CharacterThumbName(look.actorId);
  texture->wrapMode = engine::TextureWrapMode::Clamp;
  texture->SetPixels(px);
  texture->Apply();
  return engine::Sprite::Create(texture->name, texture, engine::Rect(0, 0, kSize, kSize));
}

}  // namespace

std::string CharacterThumbName(const std::string& actorId) { return "thumb_" + actorId; }

void RegisterCharacterThumbnails() {
  // The builder keeps a reference to the look, not a copy, so the list must stay in place as long
  // as the asset can be built.
  for (const CharacterLook& look : CharacterLooks())
    engine::Resources::RegisterAsset(CharacterThumbName(look.actorId),
                                     [&look] { return Thumbnail(look); });
}

}  // namespace tervane::content
