#pragma once
// Named shader values (floats, colours, vectors, matrices, textures) keyed by property id. One
// sheet type serves materials, property blocks and the global shader values, so a draw resolves a
// name the same way everywhere: the renderer's block first, then its material, then the globals.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/types.h"

namespace engine {

class Texture;

// Interned property names: the same name always gives the same id, for the process.
class ShaderProperty {
 public:
  static int ToID(std::string_view name);
  // The name of an id, empty for an unknown one.
  static const std::string& Name(int id);
};

enum class PropertyKind : uint8_t { Float, Color, Vector, Matrix, Texture };

struct PropertyValue {
  PropertyKind kind = PropertyKind::Float;
  Vector4 vector{0};  // Float in x; Color as r, g, b, a
  Matrix4x4 matrix{1.0f};
  std::shared_ptr<Texture> texture;
};

class PropertySheet {
 public:
  void SetFloat(int id, float v);
  void SetColor(int id, const Color& c);
  void SetVector(int id, const Vector4& v);
  void SetMatrix(int id, const Matrix4x4& m);
  void SetTexture(int id, std::shared_ptr<Texture> t);
  void Set(int id, const PropertyValue& v) { Slot(id, v.kind) = v; }

  // Defaults when absent: 0, clear black, zero, identity, none. A value of another kind is read
  // through (a colour as a vector and back), as shaders see one register for both.
  float GetFloat(int id) const;
  Color GetColor(int id) const;
  Vector4 GetVector(int id) const;
  Matrix4x4 GetMatrix(int id) const;
  std::shared_ptr<Texture> GetTexture(int id) const;

  bool Has(int id) const { return Find(id) != nullptr; }
  bool Has(int id, PropertyKind kind) const;
  const PropertyValue* Find(int id) const;
  bool Remove(int id);
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  struct Entry {
    int id;
    PropertyValue value;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  // Bumped on every write; the GPU side re-reads a sheet only when it changed.
  uint64_t version() const { return version_; }

 private:
  PropertyValue& Slot(int id, PropertyKind kind);
  std::vector<Entry> entries_;
  uint64_t version_ = 1;
};

}  // namespace engine
