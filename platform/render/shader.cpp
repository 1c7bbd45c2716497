/*
 * Keeps the process-wide shader registry and the global property values and keywords. Both live in
 * function-local statics, created on first use. Lookups register the built-in shaders first, and a
 * failed Find falls back to one cached error shader.
 */
#include "platform/render/shader.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/core/log.h"

namespace engine {
namespace {

struct Registry {
  std::unordered_map<std::string, std::unique_ptr<Shader>> byName;
  std::unordered_set<std::string> reportedMissing;
  int nextId = 1;
  bool builtinsDone = false;
  std::unique_ptr<Shader> error;
};
Registry& R() {
  static Registry r;
  return r;
}

struct Globals {
  PropertySheet values;
  std::set<std::string> keywords;
};
Globals& G() {
  static Globals g;
  return g;
}

void EnsureBuiltins() {
  if (R().builtinsDone) return;
  // Set before registering, so a lookup made during registration returns here instead of starting
  // it again.
  R().builtinsDone = true;
  RegisterBuiltinShaders();
}

}  // namespace

Shader::Shader(ShaderDesc desc, int id, bool isError)
    : desc_(std::move(desc)), id_(id), isError_(isError) {}

Shader* Shader::TryFind(std::string_view name) {
  EnsureBuiltins();
  auto it = R().byName.find(std::string(name));
  return it == R().byName.end() ? nullptr : it->second.get();
}

Shader* Shader::Find(std::string_view name) {
  if (Shader* s = TryFind(name)) return s;
  // insert reports true just the first time a name is added, which limits the log to one line per
  // name.
  if (R().reportedMissing.insert(std::string(name)).second)
    Log::Error("Shader '" + std::string(name) + "' not found; drawing with the error shader");
  return errorShader();
}

Shader* Shader::Register(ShaderDesc desc) {
  auto& slot = R().byName[desc.name];
  if (slot) {
    // The object is overwritten in place so pointers held by materials stay valid. Assignment
    // resets version_ to 1, hence the saved value: a first replacement goes from 1 to 2, under the
    // same id.
    uint64_t v = slot->version_ + 1;
    int id = slot->id_;
    *slot = Shader(std::move(desc), id);
    slot->version_ = v;
  } else {
    slot = std::make_unique<Shader>(std::move(desc), R().nextId++);
  }
  return slot.get();
}

Shader* Shader::errorShader() {
  EnsureBuiltins();
  auto& e = R().error;
  if (!e) {
    Shader* lib = TryFind("Hidden/Error");
    ShaderDesc d;
    if (lib) d = lib->desc_;
    d.name = "Hidden/Error";
    // Id 0 is free because registered shaders count from 1. The description is copied once, so
    // replacing "Hidden/Error" later does not change this object.
    e = std::make_unique<Shader>(std::move(d), 0, true);
  }
  return e.get();
}

std::string Shader::GetTag(const std::string& tag) const {
  auto it = desc_.tags.find(tag);
  return it == desc_.tags.end() ? std::string() : it->second;
}

PropertySheet& Shader::globals() { return G().values; }

void Shader::EnableKeyword(const std::string& k) { G().keywords.insert(k); }
void Shader::DisableKeyword(const std::string& k) { G().keywords.erase(k); }
bool Shader::IsKeywordEnabled(const std::string& k) { return G().keywords.count(k) != 0; }
const std::set<std::string>& Shader::globalKeywords() { return G().keywords; }

void Shader::ResetGlobals() {
  G().values.Clear();
  G().keywords.clear();
}

}  // namespace engine
