/*
 * Provides the interface's two custom shaders with their materials, and draws its icons and a
 * stripe texture in code, pixel by pixel. The material makers register the shaders first, so
 * callers need no setup order, and they return a new material each time. Sprites and the stripe
 * texture are instead painted on the first request and shared from then on. KeepSprite owns the
 * sprites for the rest of the program, so callers only borrow the pointers. The icon shapes are
 * computed as signed distances in pixels, which Cover turns into soft-edged alpha.
 */
#include "content/ui_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/shader.h"
#include "platform/render/shader_sources.h"

namespace tervane::content {
namespace {

// The band of light sits where the rotated light coordinate crosses the middle of its tile; it
// only brightens what the button already covers.
const char* const kLightSweepFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Brightness;
uniform float _CosAngle;
uniform float _SinAngle;
uniform vec4 _LightTilingOffset;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  vec2 p = vUv * _LightTilingOffset.xy + _LightTilingOffset.zw;
  float across = p.x * _CosAngle - p.y * _SinAngle - 0.5;
  float band = exp(-across * across / 0.006);
  c.rgb += vec3(band * _Brightness * 0.6);
  fragColor = c;
}
)";

// The image's own texture gives only the shape (its alpha); the colour comes from _ColorTex.
const char* const kAlphaMaskFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _ColorTex;
uniform vec4 _ColorTex_ST;
out vec4 fragColor;
void main() {
  float shape = texture(_MainTex, vUv).a;
  vec4 fill = texture(_ColorTex, vUv * _ColorTex_ST.xy + _ColorTex_ST.zw);
  fragColor = vec4(fill.rgb, fill.a * shape) * _Color * vColor;
}
)";

// The settings both shaders share: drawn in the transparent queue, alpha blended, visible from
// both sides and without writing depth. The shared vertex stage has to supply the vUv, vColor and
// vWorldPos inputs that the fragments declare.
void RegisterUIShader(const char* name, const char* fragment, engine::PropertySheet defaults) {
  engine::ShaderDesc d;
  d.name = name;
  d.tags = {{"RenderType", "Transparent"}};
  d.renderQueue = engine::RenderQueue::Transparent;
  d.defaults = std::move(defaults);
  engine::ShaderPass p;
  p.name = "UI";
  p.vertex = engine::shadersrc::kUnlitVertex;
  p.fragment = fragment;
  p.blend = engine::BlendMode::Alpha;
  p.zWrite = false;
  p.cull = engine::CullMode::Off;
  d.passes = {p};
  engine::Shader::Register(std::move(d));
}

int Id(const char* n) { return engine::Shader::PropertyToID(n); }

using PixelFn = std::function<engine::Color(float x, float y)>;  // x, y in 0..1

// Calls the function at pixel centres, so a 64-pixel texture samples from 0.0078 to 0.9922 and
// never at exactly 0 or 1. The pixels are written first and applied once at the end.
std::shared_ptr<engine::Texture2D> Paint(const char* name, int size, const PixelFn& pixel,
                                         engine::TextureWrapMode wrap) {
  auto t = engine::Texture2D::Create(size, size);
  t->name = name;
  t->wrapMode = wrap;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, pixel((x + 0.5f) / size, (y + 0.5f) / size));
  t->Apply();
  return t;
}

engine::Sprite* KeepSprite(const char* name, std::shared_ptr<engine::Texture2D> texture) {
  // Holding each sprite by pointer keeps the returned addresses valid when the vector grows. Each
  // call adds another entry, which is why the callers store the result in a static.
  static std::vector<std::unique_ptr<engine::Sprite>> kept;
  // Read before the texture is moved away on the next line. The width is used for both sides, so
  // the texture must be square.
  const float w = static_cast<float>(texture->width());
  kept.push_back(engine::Sprite::Create(name, std::move(texture), engine::Rect(0, 0, w, w)));
  return kept.back().get();
}

// Coverage of a shape edge at signed distance d (in pixels of a 64-pixel icon).
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// A phone's outline (a rounded rectangle stroke) and, when on, two arcs of waves each side.
float PhoneIcon(float x, float y, bool waves, bool struck) {
  const float px = x * 64, py = y * 64;
  // The body: a 22 x 38 rounded rectangle at the centre, radius 5, stroke 4.
  const float hx = 11, hy = 19, r = 5;
  // Distance past the box of corner centres; the next statement turns it into a signed distance
  // from the outline, negative inside. At px = 43, py = 32, qx is 5 and qy is -14, which gives 0:
  // exactly on the right edge.
  float qx = std::abs(px - 32) - (hx - r), qy = std::abs(py - 32) - (hy - r);
  float outside =
      std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  // Keeps a band from 0 to 4 pixels inside the edge. The middle of the stroke, at -2, gives full
  // coverage, and the edge itself gives one half.
  float a = Cover(std::abs(outside + 2) - 2);
  // The speaker slot.
  if (std::abs(px - 32) < 4 && std::abs(py - 46) < 1.2f) a = 1;
  // Each side draws its own arcs at 17 and 24 pixels from the centre.
  if (waves)
    for (float side : {-1.0f, 1.0f})
      for (float radius : {17.0f, 24.0f}) {
        float dx = px - 32, dy = py - 32;
        // Skips the opposite half and anything steeper than about 42 degrees from the horizontal,
        // which cuts the full circles down to short arcs.
        if (dx * side < 0 || std::abs(dy) > std::abs(dx) * 0.9f) continue;
        // Taking the larger value joins the shapes without pushing the coverage above 1.
        a = std::max(a, Cover(std::abs(std::hypot(dx, dy) - radius) - 1.6f));
      }
  if (struck) {
    // A slash from lower left to upper right, with a gap so it reads over the outline.
    float d = std::abs((px - 32) - (py - 32)) / std::sqrt(2.0f);
    // Limits the slash to px between 6 and 58, so it stops short of the icon's border.
    if (std::abs(px - 32) < 26) {
      // The order matters: first everything within 5 pixels of the line is erased, then the slash
      // is drawn 2.2 pixels to each side. That leaves about 2.8 clear pixels along both flanks;
      // erasing last would remove the slash as well.
      float gap = Cover(d - 5);
      a *= 1 - gap;
      a = std::max(a, Cover(d - 2.2f));
    }
  }
  return a;
}

}  // namespace

void RegisterUIShaders() {
  // Both shaders are registered together below, so finding the first one is enough to skip the
  // work on later calls.
  if (engine::Shader::TryFind(kLightSweepShader)) return;
  engine::PropertySheet common;
  common.SetColor(Id("_Color"), engine::Color::white());
  common.SetTexture(Id("_MainTex"), engine::Texture2D::whiteTexture());
  common.SetVector(Id("_MainTex_ST"), engine::Vector4(1, 1, 0, 0));
  // A copy of the common defaults, so the sweep's own values don't reach the mask. With brightness
  // 0 the shader adds no light, and the button looks plain until a material sets it. Cosine 1 and
  // sine 0 mean no rotation, which puts the band at the middle of the tile.
  engine::PropertySheet sweep = common;
  sweep.SetFloat(Id("_Brightness"), 0);
  sweep.SetFloat(Id("_CosAngle"), 1);
  sweep.SetFloat(Id("_SinAngle"), 0);
  sweep.SetVector(Id("_LightTilingOffset"), engine::Vector4(1, 1, 0, 0));
  RegisterUIShader(kLightSweepShader, kLightSweepFragment, sweep);
  engine::PropertySheet mask = common;
  // With a white fill the result is just the image's shape in the tint colour.
  mask.SetTexture(Id("_ColorTex"), engine::Texture2D::whiteTexture());
  mask.SetVector(Id("_ColorTex_ST"), engine::Vector4(1, 1, 0, 0));
  RegisterUIShader(kAlphaMaskShader, kAlphaMaskFragment, mask);
}

// Registration has to come first, because the material is created by shader name. Every caller
// gets its own instance and can animate it separately.
std::shared_ptr<engine::Material> NewLightSweepMaterial() {
  RegisterUIShaders();
  auto m = engine::Material::New(kLightSweepShader);
  m->name = "Button Light Sweep";
  return m;
}

std::shared_ptr<engine::Material> NewAlphaMaskMaterial() {
  RegisterUIShaders();
  auto m = engine::Material::New(kAlphaMaskShader);
  m->name = "Alpha Mask";
  return m;
}

engine::Sprite* DiscSprite() {
  // The static initialiser paints the disc once; later calls return the same sprite.
  static engine::Sprite* sprite =
      KeepSprite("Disc", Paint(
                             "Disc", 128,
                             [](float x, float y) {
                               // Signed distance in pixels from a circle that touches the
                               // texture's sides. Adding 1 pulls the edge in to a radius of 63, so
                               // the soft rim fades out at 63.5 and isn't cut off by the border.
                               // The colour is plain white, leaving the tint to whoever draws it.
                               float d = (std::hypot(x - 0.5f, y - 0.5f) - 0.5f) * 128;
                               return engine::Color(1, 1, 1, Cover(d + 1));
                             },
                             engine::TextureWrapMode::Clamp));
  return sprite;
}

std::shared_ptr<engine::Texture2D> LiveryStripesTexture() {
  static std::shared_ptr<engine::Texture2D> texture = Paint(
      "Livery Stripes", 64,
      [](float x, float y) {
        // Three bands across the diagonal: orange, teal, yellow, with a thin dark pin line.
        float u = std::fmod(x + y + 2.0f, 1.0f);
        // The position u depends only on the fraction of x + y, so stepping over a tile border,
        // which adds 1, changes nothing and the repeated texture has no seam.
        const engine::Color orange(1.0f, 0.55f, 0.12f, 1), teal(0.1f, 0.7f, 0.72f, 1),
            yellow(1.0f, 0.84f, 0.2f, 1), pin(0.08f, 0.09f, 0.13f, 1);
        // Distance to the nearest band border. Both 0 and 1 are listed because they are the same
        // border seen from either side. At x = 0.5, y = 0.3, u is 0.8 and the distance 0.05, so
        // the pixel is yellow; at u = 0.76 the distance is 0.01 and the pin line wins.
        float edge = std::min(
            {std::abs(u - 0.0f), std::abs(u - 0.5f), std::abs(u - 0.75f), std::abs(u - 1.0f)});
        if (edge < 0.025f) return pin;
        return u < 0.5f ? orange : (u < 0.75f ? teal : yellow);
      },
      engine::TextureWrapMode::Repeat);
  return texture;
}

// The flag picks one extra for the phone outline: waves when on, the slash when off, never both.
// It paints anew on each call, so the two icon functions each keep their result.
static engine::Sprite* PhoneSprite(const char* name, bool on) {
  return KeepSprite(
      name, Paint(
                name, 64,
                [on](float x, float y) { return engine::Color(1, 1, 1, PhoneIcon(x, y, on, !on)); },
                engine::TextureWrapMode::Clamp));
}

engine::Sprite* VibrationOnIcon() {
  static engine::Sprite* sprite = PhoneSprite("Vibration On", true);
  return sprite;
}

engine::Sprite* VibrationOffIcon() {
  static engine::Sprite* sprite = PhoneSprite("Vibration Off", false);
  return sprite;
}

}  // namespace tervane::content
