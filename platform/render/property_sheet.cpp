/*
 * Interns shader property names as small integers and stores values under those ids. The name
 * table is shared by the whole process, while a sheet is a short list searched from the front,
 * holding one entry per id. The setters go through Slot, which finds or adds the entry and raises
 * the version, and the getters go through Find and fall back to a default when it returns null.
 */
#include "platform/render/property_sheet.h"

#include <mutex>
#include <unordered_map>

#include "platform/render/texture.h"

namespace engine {
namespace {

struct Names {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};
Names& N() {
  static Names n;
  return n;
}

}  // namespace

// An id is the name's index in the list, so ids run 0, 1, 2 in order of first use. They depend on
// that order and must not be stored beyond the process.
int ShaderProperty::ToID(std::string_view name) {
  auto& n = N();
  auto it = n.ids.find(std::string(name));
  if (it != n.ids.end()) return it->second;
  int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

const std::string& ShaderProperty::Name(int id) {
  static const std::string empty;
  auto& n = N();
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[id] : empty;
}

const PropertyValue* PropertySheet::Find(int id) const {
  for (const auto& e : entries_)
    if (e.id == id) return &e.value;
  return nullptr;
}

bool PropertySheet::Has(int id, PropertyKind kind) const {
  const PropertyValue* v = Find(id);
  return v && v->kind == kind;
}

// Finds or adds the entry for id and sets its kind in place, leaving the other fields for the
// caller to fill. The version rises even if the same value is written again. The reference holds
// only until the list next grows or shrinks.
PropertyValue& PropertySheet::Slot(int id, PropertyKind kind) {
  ++version_;
  for (auto& e : entries_)
    if (e.id == id) {
      e.value.kind = kind;
      return e.value;
    }
  entries_.push_back({id, PropertyValue{kind}});
  return entries_.back().value;
}

void PropertySheet::SetFloat(int id, float v) {
  Slot(id, PropertyKind::Float).vector = {v, 0, 0, 0};
}
void PropertySheet::SetColor(int id, const Color& c) {
  Slot(id, PropertyKind::Color).vector = c.ToVector4();
}
void PropertySheet::SetVector(int id, const Vector4& v) {
  Slot(id, PropertyKind::Vector).vector = v;
}
void PropertySheet::SetMatrix(int id, const Matrix4x4& m) {
  Slot(id, PropertyKind::Matrix).matrix = m;
}
void PropertySheet::SetTexture(int id, std::shared_ptr<Texture> t) {
  Slot(id, PropertyKind::Texture).texture = std::move(t);
}

float PropertySheet::GetFloat(int id) const {
  const PropertyValue* v = Find(id);
  return v ? v->vector.x : 0.0f;
}
Color PropertySheet::GetColor(int id) const {
  const PropertyValue* v = Find(id);
  if (!v) return Color(0, 0, 0, 0);
  return {v->vector.x, v->vector.y, v->vector.z, v->vector.w};
}
Vector4 PropertySheet::GetVector(int id) const {
  const PropertyValue* v = Find(id);
  return v ? v->vector : Vector4(0);
}
Matrix4x4 PropertySheet::GetMatrix(int id) const {
  const PropertyValue* v = Find(id);
  // The kind is checked here because the other setters leave the matrix field as it was; a float
  // written over a matrix reads back as identity, not as the old matrix.
  return v && v->kind == PropertyKind::Matrix ? v->matrix : Matrix4x4(1.0f);
}
std::shared_ptr<Texture> PropertySheet::GetTexture(int id) const {
  const PropertyValue* v = Find(id);
  return v ? v->texture : nullptr;
}

bool PropertySheet::Remove(int id) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) {
      // Erasing keeps the order of the rest. The search can stop here since Slot adds an id only
      // once.
      entries_.erase(entries_.begin() + static_cast<long>(i));
      ++version_;
      return true;
    }
  return false;
}

}  // namespace engine
