/*
 * Keeps a material's values in a property sheet that starts from its shader's defaults. The value
 * setters end in Touch, which marks the material as changed. A texture's scale and offset share
 * one "_ST" vector, so setting either one reads the other half back and writes both.
 */
#include "platform/render/material.h"

#include "platform/render/graphics.h"

namespace engine {

Material::Material(Shader* shader) : shader_(shader ? shader : Shader::errorShader()) {
  props_ = shader_->defaults();
  name = shader_->name();
}

std::shared_ptr<Material> Material::Clone(std::string newName) const {
  auto m = std::make_shared<Material>(*this);
  m->name = std::move(newName);
  return m;
}

void Material::SetShader(Shader* shader) {
  shader_ = shader ? shader : Shader::errorShader();
  // Only missing ids are filled in: a _Color set to red stays red under the new shader, and values
  // the new shader does not declare stay in the sheet too.
  for (const auto& e : shader_->defaults().entries())
    if (!props_.Has(e.id)) props_.Set(e.id, e.value);
  Touch();
}

void Material::SetColor(int id, const Color& c) {
  props_.SetColor(id, c);
  Touch();
}
void Material::SetFloat(int id, float v) {
  props_.SetFloat(id, v);
  Touch();
}
void Material::SetVector(int id, const Vector4& v) {
  props_.SetVector(id, v);
  Touch();
}
void Material::SetMatrix(int id, const Matrix4x4& m) {
  props_.SetMatrix(id, m);
  Touch();
}
void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
  props_.SetTexture(id, std::move(t));
  Touch();
}

namespace {
int StId(std::string_view name) { return Shader::PropertyToID(std::string(name) + "_ST"); }
}  // namespace

Vector2 Material::GetTextureScale(std::string_view property) const {
  int id = StId(property);
  // A texture without an "_ST" entry counts as untiled, so setting only its offset to (0.5, 0)
  // stores (1, 1, 0.5, 0).
  if (!props_.Has(id)) return {1, 1};
  Vector4 st = props_.GetVector(id);
  return {st.x, st.y};
}
Vector2 Material::GetTextureOffset(std::string_view property) const {
  Vector4 st = props_.GetVector(StId(property));
  return {st.z, st.w};
}
void Material::SetTextureScale(std::string_view property, const Vector2& s) {
  Vector2 o = GetTextureOffset(property);
  SetVector(StId(property), Vector4(s, o));
}
void Material::SetTextureOffset(std::string_view property, const Vector2& o) {
  Vector2 s = GetTextureScale(property);
  SetVector(StId(property), Vector4(s, o));
}

void Material::EnableKeyword(const std::string& k) {
  // insert reports whether the keyword was new, so enabling it again does not mark the material as
  // changed.
  if (keywords_.insert(k).second) Touch();
}
void Material::DisableKeyword(const std::string& k) {
  if (keywords_.erase(k)) Touch();
}

bool Material::SetPass(int pass) const { return Graphics::SetImmediatePass(this, pass); }

// Replaces the whole sheet, so values set only on this material are lost. The queue is copied as
// well; if the other material had none set, this one follows its own shader's queue.
void Material::CopyPropertiesFromMaterial(const Material& other) {
  props_ = other.props_;
  keywords_ = other.keywords_;
  renderQueue_ = other.renderQueue_;
  Touch();
}

}  // namespace engine
