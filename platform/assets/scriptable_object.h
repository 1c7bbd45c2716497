#pragma once
// A data asset (settings, catalogues, tables): not in any scene, loaded by name, shared.
#include <memory>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace engine {

#define ENGINE_ASSET(Type)                                        \
 public:                                                          \
  static constexpr const char* StaticTypeName() { return #Type; } \
  const char* TypeName() const override { return #Type; }         \
                                                                  \
 private:

class ScriptableObject : public Object {
 public:
  std::string name;

  std::string GetName() const override { return name; }
  virtual const char* TypeName() const = 0;
  // Runs once, when the asset is first loaded.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Fields(FieldVisitor&) {}
};

}  // namespace engine
