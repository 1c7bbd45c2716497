// The built-in shaders: their tags, queues, property defaults and pass state. The GLSL of each
// pass is in shader_sources.cpp.
#include <cmath>

#include "platform/render/shader.h"
#include "platform/render/shader_sources.h"
#include "platform/render/texture.h"

namespace engine {
namespace {

// Property names become integer ids here, the keys under which the sheets store their values.
int Id(const char* n) { return ShaderProperty::ToID(n); }

// The default particle sprite: a soft round dot, white with alpha falling to 0 at the rim.
std::shared_ptr<Texture2D> SoftDotTexture() {
  constexpr int kSize = 32;
  auto t = Texture2D::Create(kSize, kSize);
  t->name = "SoftDot";
  t->wrapMode = TextureWrapMode::Clamp;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres map to -1..1 across the sprite: x = 0 gives -0.96875 and x = 31 gives
      // 0.96875, so the dot is centred between pixels 15 and 16.
      float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      // Corners lie further out than 1; without the clamp the squared falloff below would rise
      // again there.
      float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      // Halfway to the rim, r = 0.5 gives an alpha of 0.25.
      float a = (1 - r) * (1 - r);
      t->SetPixel(x, y, Color(1, 1, 1, a));
    }
  return t;
}

// The starting values of a lit material. White colour and texture leave each other unchanged under
// multiplication, and _MainTex_ST holds the UV scale in xy and the offset in zw, here no change.
PropertySheet LitDefaults() {
  PropertySheet p;
  p.SetColor(Id("_Color"), Color::white());
  p.SetTexture(Id("_MainTex"), Texture2D::whiteTexture());
  p.SetVector(Id("_MainTex_ST"), Vector4(1, 1, 0, 0));
  p.SetColor(Id("_EmissionColor"), Color::black());
  p.SetFloat(Id("_Glossiness"), 0.3f);
  p.SetFloat(Id("_Cutoff"), 0.5f);
  return p;
}

// Leaves the fixed state at the ShaderPass defaults: no blending, depth test and write on, back
// faces culled. Callers change just what differs.
ShaderPass Pass(const char* name, const std::string& vs, const std::string& fs) {
  ShaderPass p;
  p.name = name;
  p.vertex = vs;
  p.fragment = fs;
  return p;
}

ShaderPass ShadowCasterPass() {
  ShaderPass p = Pass("ShadowCaster", shadersrc::kDepthVertex, shadersrc::kDepthFragment);
  // Only depth is stored; the value the depth fragment code computes as colour is dropped.
  p.colorWrite = false;
  return p;
}

// Builds a lit shader with two passes, the forward pass at index 0 and the shadow caster at index
// 1. The default argument is evaluated per call, so each shader gets its own sheet of defaults.
void RegisterLit(const char* name, const char* renderType, int queue, const std::string& defines,
                 BlendMode blend, bool zWrite, CullMode cull,
                 PropertySheet defaults = LitDefaults()) {
  ShaderDesc d;
  d.name = name;
  d.tags = {{"RenderType", renderType}};
  d.renderQueue = queue;
  d.lit = true;
  d.defaults = std::move(defaults);
  d.keywords = {"_EMISSION"};
  // The defines go in front of the body so that its #ifdef blocks see them; each shader thus gets
  // a fixed variant of the same source.
  ShaderPass p = Pass("Forward", shadersrc::kLitVertex, defines + shadersrc::kLitFragment);
  p.blend = blend;
  p.zWrite = zWrite;
  p.cull = cull;
  d.passes = {p, ShadowCasterPass()};
  Shader::Register(std::move(d));
}

// Like RegisterLit but with a single pass: these shaders have no shadow caster pass, and lit stays
// false.
void RegisterUnlitLike(const char* name, const char* renderType, int queue,
                       const std::string& defines, BlendMode blend, bool zWrite, CullMode cull,
                       PropertySheet defaults) {
  ShaderDesc d;
  d.name = name;
  d.tags = {{"RenderType", renderType}};
  d.renderQueue = queue;
  d.defaults = std::move(defaults);
  ShaderPass p = Pass("Unlit", shadersrc::kUnlitVertex, defines + shadersrc::kUnlitFragment);
  p.blend = blend;
  p.zWrite = zWrite;
  p.cull = cull;
  d.passes = {p};
  Shader::Register(std::move(d));
}

// Skies draw on the far plane behind everything, from inside, without writing depth.
void RegisterSky(const char* name, const char* defines, PropertySheet defaults) {
  ShaderDesc d;
  d.name = name;
  d.tags = {{"RenderType", "Background"}, {"PreviewType", "Skybox"}};
  d.renderQueue = RenderQueue::Background;
  d.defaults = std::move(defaults);
  // The std::string conversion is needed because two C string pointers cannot be added.
  ShaderPass p = Pass("Sky", shadersrc::kSkyVertex, std::string(defines) + shadersrc::kSkyFragment);
  p.zWrite = false;
  p.cull = CullMode::Off;
  d.passes = {p};
  Shader::Register(std::move(d));
}

}  // namespace

// Registration order decides the ids, and therefore the order of draws sorted by shader id.
// Calling this again would replace the shaders in place and raise their versions.
void RegisterBuiltinShaders() {
  RegisterLit("Tervane/Lit", "Opaque", RenderQueue::Geometry, "", BlendMode::Off, true,
              CullMode::Back);
  RegisterLit("Tervane/VertexColor", "Opaque", RenderQueue::Geometry, "#define VERTEX_COLOR 1\n",
              BlendMode::Off, true, CullMode::Back);
  // Depth is tested but not written, so a transparent surface does not hide another one drawn
  // after it; the Transparent queue's back-to-front order makes the blending come out right.
  RegisterLit("Tervane/Transparent", "Transparent", RenderQueue::Transparent,
              "#define ALPHA_BLEND 1\n", BlendMode::Alpha, false, CullMode::Back);
  // Discarding pixels needs no blending, so this still writes depth and its queue, 2450, stays
  // within the opaque range that ends at 2500. Both faces are drawn, and the fragment code flips
  // the normal on back faces.
  RegisterLit("Tervane/Cutout", "TransparentCutout", RenderQueue::AlphaTest,
              "#define ALPHA_TEST 1\n", BlendMode::Off, true, CullMode::Off);
  {
    // Two colours and a mask: "_MainColor" where "_MainTex" is clear, "_DecalColor" where it is
    // opaque.
    PropertySheet paint = LitDefaults();
    paint.SetColor(Id("_MainColor"), Color(1, 0, 0, 1));
    paint.SetColor(Id("_DecalColor"), Color::white());
    // Replaces the white texture from LitDefaults: its alpha is the decal mask, and a clear one
    // shows plain _MainColor on a new material.
    paint.SetTexture(Id("_MainTex"), Texture2D::clearTexture());
    paint.SetFloat(Id("_Glossiness"), 0.6f);
    RegisterLit("Tervane/DecalPaint", "Opaque", RenderQueue::Geometry, "#define DECAL_PAINT 1\n",
                BlendMode::Off, true, CullMode::Back, std::move(paint));
  }

  PropertySheet unlit;
  unlit.SetColor(Id("_Color"), Color::white());
  unlit.SetTexture(Id("_MainTex"), Texture2D::whiteTexture());
  unlit.SetVector(Id("_MainTex_ST"), Vector4(1, 1, 0, 0));
  RegisterUnlitLike("Tervane/Unlit", "Opaque", RenderQueue::Geometry, "", BlendMode::Off, true,
                    CullMode::Back, unlit);
  // Culling is off so that a quad mirrored by a negative scale, which reverses its winding, still
  // shows.
  RegisterUnlitLike("Tervane/Sprite", "Transparent", RenderQueue::Transparent,
                    "#define VERTEX_COLOR 1\n", BlendMode::Alpha, false, CullMode::Off, unlit);
  RegisterUnlitLike("Tervane/UI", "Transparent", RenderQueue::Transparent,
                    "#define VERTEX_COLOR 1\n", BlendMode::Alpha, false, CullMode::Off, unlit);
  // Both defines act in the same fragment body: the vertex tint is applied first, then the result
  // is turned grey.
  RegisterUnlitLike("Tervane/UI/Greyscale", "Transparent", RenderQueue::Transparent,
                    "#define VERTEX_COLOR 1\n#define GREYSCALE 1\n", BlendMode::Alpha, false,
                    CullMode::Off, unlit);
  // The two particle shaders differ in name and blend mode alone. PARTICLE makes the fragment code
  // multiply by _TintColor in place of _Color, so the _Color copied from the unlit defaults has no
  // effect.
  for (bool additive : {false, true}) {
    PropertySheet p = unlit;
    p.SetColor(Id("_TintColor"), Color(1, 1, 1, 1));
    p.SetTexture(Id("_MainTex"), SoftDotTexture());
    ShaderDesc d;
    d.name = additive ? "Tervane/Particle/Additive" : "Tervane/Particle";
    d.tags = {{"RenderType", "Transparent"}};
    d.renderQueue = RenderQueue::Transparent;
    d.defaults = p;
    ShaderPass pass = Pass(
        "Particle", shadersrc::kUnlitVertex,
        std::string("#define VERTEX_COLOR 1\n#define PARTICLE 1\n") + shadersrc::kUnlitFragment);
    pass.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    pass.zWrite = false;
    pass.cull = CullMode::Off;
    d.passes = {pass};
    Shader::Register(std::move(d));
  }
  {
    PropertySheet gradient;
    gradient.SetColor(Id("_TopColor"), Color(0.25f, 0.48f, 0.85f, 1));
    gradient.SetColor(Id("_HorizonColor"), Color(0.80f, 0.88f, 0.95f, 1));
    gradient.SetColor(Id("_BottomColor"), Color(0.55f, 0.58f, 0.60f, 1));
    gradient.SetFloat(Id("_Exponent"), 1.5f);
    RegisterSky("Tervane/Skybox/Gradient", "#define GRADIENT 1\n", gradient);
    PropertySheet cube;
    // The sky code doubles the tint, so 0.5 is neutral: 0.5 x 2 x an exposure of 1 leaves the cube
    // map's colours as they are.
    cube.SetColor(Id("_Tint"), Color(0.5f, 0.5f, 0.5f, 1));
    cube.SetFloat(Id("_Exposure"), 1);
    RegisterSky("Tervane/Skybox/Cube", "#define CUBE 1\n", cube);
  }
  {
    ShaderDesc d;
    d.name = "Tervane/DepthOnly";
    d.tags = {{"RenderType", "Opaque"}};
    d.renderQueue = RenderQueue::Geometry;
    // Uses the same code as the shadow caster pass but keeps colour writes on, so depth also lands
    // in the colour target.
    d.passes = {Pass("Depth", shadersrc::kDepthVertex, shadersrc::kDepthFragment)};
    Shader::Register(std::move(d));
  }
  {
    ShaderDesc d;
    d.name = "Tervane/Blit";
    d.tags = {{"RenderType", "Opaque"}};
    d.defaults.SetTexture(Id("_MainTex"), Texture2D::whiteTexture());
    d.defaults.SetColor(Id("_Color"), Color::white());
    ShaderPass p = Pass("Copy", shadersrc::kBlitVertex, shadersrc::kBlitFragment);
    p.zWrite = false;
    // A copy must cover the target whatever depth is already there, so the test passes everywhere
    // and no depth is written.
    p.zTest = CompareFunction::Always;
    p.cull = CullMode::Off;
    d.passes = {p};
    Shader::Register(std::move(d));
  }
  {
    ShaderDesc d;
    d.name = "Hidden/Error";
    d.tags = {{"RenderType", "Opaque"}};
    // errorShader() copies this description, so it must stay registered under this name for the
    // fallback to have a pass to draw.
    d.passes = {Pass("Error", shadersrc::kUnlitVertex, shadersrc::kErrorFragment)};
    Shader::Register(std::move(d));
  }
}

}  // namespace engine
