/*
 * Builds registered assets and templates on first load and caches them per name until UnloadAll.
 * Registration only stores a factory or builder in the shared map; LoadAsset and LoadTemplate run
 * it when nothing is cached and hand out raw pointers to the cached object. A build made while the
 * engine runs also registers a system whose shutdown unloads everything.
 */
#include "platform/assets/resources.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct Entry {
  Resources::AssetFactory factory;
  Resources::TemplateBuilder builder;
  std::unique_ptr<ScriptableObject> asset;
  Ref<GameObject> object;
};

struct ResourceState {
  std::map<std::string, Entry, std::less<>> entries;
};

ResourceState& R() {
  static ResourceState state;
  return state;
}

// Loaded assets belong to one engine run.
class ResourceSystem : public System {
 public:
  void OnShutdown() override { Resources::UnloadAll(); }
};

void EnsureSystem() {
  static ResourceSystem system;
  if (Engine::IsRunning() && !Engine::GetSystem<ResourceSystem>()) Engine::AddSystem(&system);
}

}  // namespace

void Resources::RegisterAsset(std::string name, AssetFactory factory) {
  auto& e = R().entries[std::move(name)];
  e.factory = std::move(factory);
  // A new factory discards the asset built by the old one, so the next load builds afresh and
  // pointers from earlier loads are no longer valid.
  e.asset.reset();
}

void Resources::RegisterTemplate(std::string name, TemplateBuilder builder) {
  auto& e = R().entries[std::move(name)];
  e.builder = std::move(builder);
  e.object = nullptr;
}

bool Resources::Exists(std::string_view name) { return R().entries.count(name) > 0; }

ScriptableObject* Resources::LoadAsset(std::string_view name) {
  auto it = R().entries.find(name);
  if (it == R().entries.end() || !it->second.factory) return nullptr;
  // Stays valid while the factory registers or loads other names, because inserting into a
  // std::map does not move its entries.
  Entry& e = it->second;
  if (!e.asset) {
    EnsureSystem();
    e.asset = e.factory();
    if (!e.asset) return nullptr;
    // The name is set first so that OnEnable can already read it.
    e.asset->name = std::string(name);
    e.asset->OnEnable();
  }
  return e.asset.get();
}

GameObject* Resources::LoadTemplate(std::string_view name) {
  auto it = R().entries.find(name);
  if (it == R().entries.end() || !it->second.builder) return nullptr;
  Entry& e = it->second;
  if (!e.object) {
    EnsureSystem();
    GameObject* go = e.builder();
    if (!go) {
      Log::Error("Template '" + std::string(name) + "' could not be built");
      return nullptr;
    }
    if (!go->isTemplate())
      Log::Warning("Template '" + std::string(name) + "' was built inside a scene");
    go->SetName(std::string(name));
    e.object = go;
  }
  return e.object.get();
}

void Resources::UnloadAll() {
  for (auto& [name, e] : R().entries) {
    if (e.asset) e.asset->OnDisable();
    e.asset.reset();
    if (GameObject* go = e.object.get()) DestroyImmediate(go);
    e.object = nullptr;
  }
}

void Resources::ClearRegistrations() {
  UnloadAll();
  R().entries.clear();
}

}  // namespace engine
