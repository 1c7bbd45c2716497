#include "content/cars/decal_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/render/texture.h"

namespace tervane::content {
namespace {

using engine::Color;

constexpr int kWidth = 512, kHeight = 128;
// The mask is drawn in body proportions: four units along the car for one unit of height.
constexpr float kLength = 4.0f;
constexpr float kPixel = kLength / kWidth;
constexpr float kPi = 3.14159265f;

// Signed distance (negative inside) of each design, in body units.
using Shape = std::function<float(float x, float y)>;

float Band(float value, float centre, float half) { return std::fabs(value - centre) - half; }
float Union(float a, float b) { return std::min(a, b); }
float Cut(float a, float b) { return std::max(a, -b); }
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float Stripes(float x, float y) {
  const float along = std::max(0.15f - x, x - (kLength - 0.15f));
  return std::max(along, Union(Band(y, 0.4f, 0.055f), Band(y, 0.6f, 0.055f)));
}

// Three tongues of different reach licking back from a solid base at the nose.
float Flames(float x, float y) {
  const float nose = kLength - 0.08f;
  // The tongues wave more the further back they reach.
  const float wy = y + 0.06f * std::sin(x * 3.5f) * (nose - x) / 2.4f;
  const float band = std::fabs(wy - 0.49f) - 0.31f;
  const float t = std::clamp((wy - 0.18f) / 0.62f, 0.0f, 1.0f);
  static constexpr float kReach[] = {0.85f, 1.1f, 0.75f};
  const float reach = kReach[std::min(2, static_cast<int>(t * 3))];
  const float shape = std::pow(std::fabs(std::sin(t * kPi * 3.0f)), 0.6f);
  const float tail = std::min(nose - 2.4f * reach * shape, nose - 0.6f);
  return std::max({band, tail - x, x - nose});
}

// A round plate with an 8 left in the paint (the same read from either side).
float Number(float x, float y) {
  const float cx = 2.0f, cy = 0.5f;
  const float plate = Circle(x, y, cx, cy, 0.36f);
  const float stroke = 0.05f;
  const float upper = std::fabs(Circle(x, y, cx, cy + 0.11f, 0.085f)) - stroke;
  const float lower = std::fabs(Circle(x, y, cx, cy - 0.1f, 0.11f)) - stroke;
  return Cut(plate, Union(upper, lower));
}

// A five-pointed star with straight edges, one point straight up.
float Star(float x, float y, float cx, float cy, float r) {
  const float dx = x - cx, dy = y - cy;
  const float sector = 2 * kPi / 5, half = 0.5f * sector, inner = 0.45f * r;
  const float m = std::fmod(std::atan2(dx, dy) + 10 * sector, sector);
  const float phi = std::min(m, sector - m);  // from the nearest point
  const float edge = r * inner * std::sin(half) / (r * std::sin(phi) + inner * std::sin(half - phi));
  return std::hypot(dx, dy) - edge;
}

float Stars(float x, float y) {
  struct S {
    float x, y, r;
  };
  static const S stars[] = {{0.5f, 0.55f, 0.16f}, {0.95f, 0.35f, 0.1f}, {1.45f, 0.6f, 0.22f},
                            {2.05f, 0.33f, 0.12f}, {2.55f, 0.62f, 0.17f}, {3.05f, 0.4f, 0.12f},
                            {3.5f, 0.6f, 0.14f}};
  float d = 1;
  for (const S& s : stars) d = Union(d, Star(x, y, s.x, s.y, s.r));
  return d;
}

// A chequered block over the rear third.
float Checks(float x, float y) {
  const float box = std::max({0.2f - x, x - 1.45f, 0.12f - y, y - 0.88f});
  constexpr float kSquare = 0.19f;
  const float fx = x / kSquare, fy = y / kSquare;
  const float cx = fx - std::floor(fx) - 0.5f, cy = fy - std::floor(fy) - 0.5f;
  const bool dark = (static_cast<int>(std::floor(fx)) + static_cast<int>(std::floor(fy))) % 2 == 0;
  // Distance to the square's edge, inside the squares that are drawn.
  const float edge = (0.5f - std::max(std::fabs(cx), std::fabs(cy))) * kSquare;
  return std::max(box, dark ? -edge : edge);
}

// A tapering swoosh along the flank with two thorns curling off it.
float Tribal(float x, float y) {
  auto spine = [](float u) { return 0.5f + 0.2f * std::sin(u * 1.7f + 0.4f); };
  auto taper = [](float u, float u0, float u1, float w) {
    if (u <= u0 || u >= u1) return 0.0f;
    const float t = (u - u0) / (u1 - u0);
    return w * std::sin(kPi * std::pow(t, 0.7f));
  };
  float d = std::fabs(y - spine(x)) - taper(x, 0.3f, 3.75f, 0.09f);
  d = std::max(d, std::max(0.3f - x, x - 3.75f));
  for (float x0 : {1.0f, 2.3f}) {
    const float u = x - x0;
    if (u < 0 || u > 0.9f) continue;
    const float c = spine(x0) + 0.1f + 0.35f * u * u - 0.15f * u;
    d = Union(d, std::fabs(y - c) - taper(x, x0, x0 + 0.9f, 0.05f));
  }
  return d;
}

std::shared_ptr<engine::Texture2D> Draw(const std::string& id, const Shape& shape) {
  auto t = engine::Texture2D::Create(kWidth, kHeight);
  t->name = id;
  t->wrapMode = engine::TextureWrapMode::Clamp;
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kWidth; ++px) {
      const float x = (static_cast<float>(px) + 0.5f) * kPixel;
      const float y = (static_cast<float>(py) + 0.5f) / kHeight;
      float a = std::clamp(0.5f - shape(x, y) / kPixel, 0.0f, 1.0f);
      // The border stays clear: faces beyond the mask's span read its edge.
      if (px == 0 || py == 0 || px == kWidth - 1 || py == kHeight - 1) a = 0;
      t->SetPixel(px, py, Color(1, 1, 1, a));
    }
  t->Apply();
  return t;
}

}  // namespace

const std::vector<std::string>& DecalIds() {
  static const std::vector<std::string> ids = {kDecalStripes, kDecalFlames, kDecalNumber,
                                               kDecalStars,   kDecalChecks, kDecalTribal};
  return ids;
}

std::vector<std::shared_ptr<engine::Texture2D>> BuildDecalTextures() {
  const Shape shapes[] = {Stripes, Flames, Number, Stars, Checks, Tribal};
  std::vector<std::shared_ptr<engine::Texture2D>> out;
  for (size_t i = 0; i < DecalIds().size(); ++i) out.push_back(Draw(DecalIds()[i], shapes[i]));
  return out;
}

}  // namespace tervane::content
