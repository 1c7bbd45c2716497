#pragma once
// Shaders: found by name, each with tags ("RenderType", "Queue"), a default render queue, the
// property defaults a new material starts from, and passes (fixed state plus GLSL code that the
// OpenGL backend compiles lazily, one variant per set of enabled keywords).
//
// Built-in shaders (shader_library.cpp), by name:
//   "Tervane/Lit"               directional sun, ambient, fog, shadow receive; _Color, _MainTex,
//                               _EmissionColor, _Glossiness. Keyword "_EMISSION".
//   "Tervane/VertexColor"       lit, tinted by the mesh colours (low-poly props, terrain).
//   "Tervane/Unlit"             _Color x _MainTex, no light.
//   "Tervane/Transparent"       lit, alpha blended, no depth write; queue Transparent.
//   "Tervane/Cutout"            lit, pixels below _Cutoff alpha discarded; queue AlphaTest.
//   "Tervane/Sprite"            unlit, alpha blended, vertex colour tint, two-sided.
//   "Tervane/Particle"          _TintColor x texture x vertex colour, alpha blended; the
//                               default texture is a soft round dot.
//   "Tervane/Particle/Additive" the same, added onto what is behind (sparks, flames).
//   "Tervane/Skybox/Gradient"   _TopColor, _HorizonColor, _BottomColor, _Exponent.
//   "Tervane/Skybox/Cube"       _Tex (cube map), _Tint, _Exposure.
//   "Tervane/DepthOnly"         writes depth (and linear depth as colour); shadow casters.
//   "Tervane/UI"                screen-space quads: _MainTex x vertex colour x _Color.
//   "Tervane/UI/Greyscale"      as UI, shown in grey (locked items).
//   "Tervane/Blit"              copies _MainTex x _Color (Graphics::Blit's default). Blits draw
//                               a full-view quad with identity matrices, so any shader that
//                               transforms aPosition by _MatrixVP x _ObjectToWorld serves as an
//                               effect shader; its UVs (aUv0) run 0..1 over the target.
// An unknown name gives the magenta error shader ("Hidden/Error") and one log line per name.
//
// Content may register its own shaders (a car body, water) with Shader::Register; the GLSL it
// supplies sees the uniforms and inputs documented in shader_sources.h.
//
// Global shader values and keywords live here too; a draw reads a property from the renderer's
// property block first, then its material, then the globals.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/property_sheet.h"
#include "platform/render/render_types.h"

namespace engine {

enum class BlendMode : uint8_t { Off, Alpha, Additive, Premultiplied, Multiply };
enum class CullMode : uint8_t { Off, Front, Back };
enum class CompareFunction : uint8_t { LessEqual, Less, Always, Greater, Equal };

struct ShaderPass {
  std::string name;
  BlendMode blend = BlendMode::Off;
  bool zWrite = true;
  CompareFunction zTest = CompareFunction::LessEqual;
  CullMode cull = CullMode::Back;
  bool colorWrite = true;
  // GLSL 330 core bodies: the library adds the version line, keyword defines and the common
  // uniform block in front of them.
  std::string vertex;
  std::string fragment;
};

struct ShaderDesc {
  std::string name;
  std::map<std::string, std::string> tags;  // "RenderType" -> "Opaque", ...
  int renderQueue = RenderQueue::Geometry;
  std::vector<ShaderPass> passes;
  PropertySheet defaults;
  // Keywords the code may switch (documentation for content; any keyword is accepted).
  std::vector<std::string> keywords;
  // Lit shaders receive the sun, ambient, fog and shadow uniforms.
  bool lit = false;
};

class Shader {
 public:
  // The shader of that name; the error shader (with one log line per name) when there is none.
  static Shader* Find(std::string_view name);
  // Like Find, but null for an unknown name and no log.
  static Shader* TryFind(std::string_view name);
  // Adds or replaces a shader by name; returns it. Existing materials keep pointing to it.
  static Shader* Register(ShaderDesc desc);
  static Shader* errorShader();

  const std::string& name() const { return desc_.name; }
  // True for every shader but the error fallback.
  bool isSupported() const { return !isError_; }
  int renderQueue() const { return desc_.renderQueue; }
  int passCount() const { return static_cast<int>(desc_.passes.size()); }
  const ShaderPass& pass(int i) const { return desc_.passes.at(i); }
  // "" when the shader has no such tag.
  std::string GetTag(const std::string& tag) const;
  const PropertySheet& defaults() const { return desc_.defaults; }
  bool lit() const { return desc_.lit; }
  // Small dense id, stable for the process: draws sort by it to keep program changes few.
  int id() const { return id_; }
  // Bumped by Register when the shader is replaced, so compiled programs are rebuilt.
  uint64_t version() const { return version_; }

  static int PropertyToID(std::string_view name) { return ShaderProperty::ToID(name); }

  // Global values.
  static void SetGlobalFloat(std::string_view name, float v) {
    globals().SetFloat(PropertyToID(name), v);
  }
  static void SetGlobalFloat(int id, float v) { globals().SetFloat(id, v); }
  static void SetGlobalInt(std::string_view name, int v) {
    SetGlobalFloat(name, static_cast<float>(v));
  }
  static void SetGlobalColor(std::string_view name, const Color& c) {
    globals().SetColor(PropertyToID(name), c);
  }
  static void SetGlobalColor(int id, const Color& c) { globals().SetColor(id, c); }
  static void SetGlobalVector(std::string_view name, const Vector4& v) {
    globals().SetVector(PropertyToID(name), v);
  }
  static void SetGlobalVector(int id, const Vector4& v) { globals().SetVector(id, v); }
  static void SetGlobalMatrix(std::string_view name, const Matrix4x4& m) {
    globals().SetMatrix(PropertyToID(name), m);
  }
  static void SetGlobalMatrix(int id, const Matrix4x4& m) { globals().SetMatrix(id, m); }
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
    globals().SetTexture(PropertyToID(name), std::move(t));
  }
  static void SetGlobalTexture(int id, std::shared_ptr<Texture> t) {
    globals().SetTexture(id, std::move(t));
  }
  static float GetGlobalFloat(std::string_view name) {
    return globals().GetFloat(PropertyToID(name));
  }
  static Color GetGlobalColor(std::string_view name) {
    return globals().GetColor(PropertyToID(name));
  }
  static Vector4 GetGlobalVector(std::string_view name) {
    return globals().GetVector(PropertyToID(name));
  }
  static Matrix4x4 GetGlobalMatrix(std::string_view name) {
    return globals().GetMatrix(PropertyToID(name));
  }
  static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name) {
    return globals().GetTexture(PropertyToID(name));
  }
  static PropertySheet& globals();

  static void EnableKeyword(const std::string& keyword);
  static void DisableKeyword(const std::string& keyword);
  static bool IsKeywordEnabled(const std::string& keyword);
  static const std::set<std::string>& globalKeywords();

  // Forgets the globals and global keywords (engine shutdown, tests).
  static void ResetGlobals();

  explicit Shader(ShaderDesc desc, int id, bool isError = false);

 private:
  ShaderDesc desc_;
  int id_;
  bool isError_;
  uint64_t version_ = 1;
};

// Registers the built-in shaders (Find does it on first use).
void RegisterBuiltinShaders();

}  // namespace engine
