#pragma once
// Materials: a shader plus named values (colour, float, vector, matrix, texture), keywords and a
// render queue. Values are set by name or by property id (Shader::PropertyToID, cheaper in loops).
//
// Shared versus instance: a material is shared by every renderer that holds it (changing it
// changes them all, as an ocean's keyword must). Renderer::material() gives the renderer its own
// copy ("Name (Instance)") on first use; per-object colours that should not cost a copy go through
// a MaterialPropertyBlock instead.
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/render/gpu_resource.h"
#include "platform/render/property_sheet.h"
#include "platform/render/shader.h"

namespace engine {

class Texture;

class Material : public RenderAsset {
 public:
  // Starts from the shader's property defaults; a null shader means the error shader.
  explicit Material(Shader* shader);
  Material(const Material& other) = default;
  static std::shared_ptr<Material> New(Shader* shader) {
    return std::make_shared<Material>(shader);
  }
  static std::shared_ptr<Material> New(std::string_view shaderName) {
    return std::make_shared<Material>(Shader::Find(shaderName));
  }
  // A copy with the given name.
  std::shared_ptr<Material> Clone(std::string newName) const;

  Shader* shader() const { return shader_; }
  // Keeps every value set so far and adds the new shader's defaults that are missing.
  void SetShader(Shader* shader);

  // "_Color", "_MainTex" and its scale and offset ("_MainTex_ST" = scale.xy, offset.xy).
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureScale(const Vector2& s) { SetTextureScale("_MainTex", s); }
  void SetMainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }

  void SetColor(std::string_view property, const Color& c) {
    SetColor(Shader::PropertyToID(property), c);
  }
  void SetColor(int id, const Color& c);
  void SetFloat(std::string_view property, float v) { SetFloat(Shader::PropertyToID(property), v); }
  void SetFloat(int id, float v);
  void SetInt(std::string_view property, int v) { SetFloat(property, static_cast<float>(v)); }
  void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
  void SetVector(std::string_view property, const Vector4& v) {
    SetVector(Shader::PropertyToID(property), v);
  }
  void SetVector(int id, const Vector4& v);
  void SetMatrix(std::string_view property, const Matrix4x4& m) {
    SetMatrix(Shader::PropertyToID(property), m);
  }
  void SetMatrix(int id, const Matrix4x4& m);
  void SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
    SetTexture(Shader::PropertyToID(property), std::move(t));
  }
  void SetTexture(int id, std::shared_ptr<Texture> t);
  // Scale and offset live in "<name>_ST".
  void SetTextureScale(std::string_view property, const Vector2& s);
  void SetTextureOffset(std::string_view property, const Vector2& o);
  Vector2 GetTextureScale(std::string_view property) const;
  Vector2 GetTextureOffset(std::string_view property) const;

  Color GetColor(std::string_view property) const {
    return props_.GetColor(Shader::PropertyToID(property));
  }
  Color GetColor(int id) const { return props_.GetColor(id); }
  float GetFloat(std::string_view property) const {
    return props_.GetFloat(Shader::PropertyToID(property));
  }
  float GetFloat(int id) const { return props_.GetFloat(id); }
  int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
  Vector4 GetVector(std::string_view property) const {
    return props_.GetVector(Shader::PropertyToID(property));
  }
  Vector4 GetVector(int id) const { return props_.GetVector(id); }
  Matrix4x4 GetMatrix(std::string_view property) const {
    return props_.GetMatrix(Shader::PropertyToID(property));
  }
  std::shared_ptr<Texture> GetTexture(std::string_view property) const {
    return props_.GetTexture(Shader::PropertyToID(property));
  }
  std::shared_ptr<Texture> GetTexture(int id) const { return props_.GetTexture(id); }
  // True for a property the shader declares or one set on this material.
  bool HasProperty(std::string_view property) const {
    return HasProperty(Shader::PropertyToID(property));
  }
  bool HasProperty(int id) const { return props_.Has(id); }

  void EnableKeyword(const std::string& keyword);
  void DisableKeyword(const std::string& keyword);
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
  const std::set<std::string>& shaderKeywords() const { return keywords_; }

  // The shader's queue unless one was set (RenderQueue::FromShader resets it).
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  int passCount() const { return shader_->passCount(); }
  // Makes this material and pass the current state of immediate draws (Graphics::DrawMeshNow).
  // False for a pass the shader does not have.
  bool SetPass(int pass) const;

  // Copies the other material's values and keywords (the shader stays).
  void CopyPropertiesFromMaterial(const Material& other);

  const PropertySheet& properties() const { return props_; }

 private:
  Shader* shader_;
  PropertySheet props_;
  std::set<std::string> keywords_;
  int renderQueue_ = RenderQueue::FromShader;
};

// Per-renderer (or per-slot) overrides of material values, without a material copy. Setters
// follow the material's; Get* return the type's default when the block has no such value.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, const Color& c) {
    sheet_.SetColor(Shader::PropertyToID(name), c);
  }
  void SetColor(int id, const Color& c) { sheet_.SetColor(id, c); }
  void SetFloat(std::string_view name, float v) { sheet_.SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v) { sheet_.SetFloat(id, v); }
  void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
  void SetVector(std::string_view name, const Vector4& v) {
    sheet_.SetVector(Shader::PropertyToID(name), v);
  }
  void SetVector(int id, const Vector4& v) { sheet_.SetVector(id, v); }
  void SetMatrix(std::string_view name, const Matrix4x4& m) {
    sheet_.SetMatrix(Shader::PropertyToID(name), m);
  }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    sheet_.SetTexture(Shader::PropertyToID(name), std::move(t));
  }
  void SetTexture(int id, std::shared_ptr<Texture> t) { sheet_.SetTexture(id, std::move(t)); }

  Color GetColor(std::string_view name) const {
    return sheet_.GetColor(Shader::PropertyToID(name));
  }
  float GetFloat(std::string_view name) const {
    return sheet_.GetFloat(Shader::PropertyToID(name));
  }
  Vector4 GetVector(std::string_view name) const {
    return sheet_.GetVector(Shader::PropertyToID(name));
  }
  Matrix4x4 GetMatrix(std::string_view name) const {
    return sheet_.GetMatrix(Shader::PropertyToID(name));
  }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const {
    return sheet_.GetTexture(Shader::PropertyToID(name));
  }
  bool HasProperty(std::string_view name) const { return sheet_.Has(Shader::PropertyToID(name)); }

  void Clear() { sheet_.Clear(); }
  bool isEmpty() const { return sheet_.empty(); }
  const PropertySheet& sheet() const { return sheet_; }
  PropertySheet& sheet() { return sheet_; }

 private:
  PropertySheet sheet_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
