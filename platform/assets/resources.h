#pragma once
// Built-in resources by name: data assets and templates that content registers once at start-up.
// A load builds the asset the first time and returns the same one afterwards; none when the name
// is missing or of another type.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/assets/scriptable_object.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {

class Resources {
 public:
  using AssetFactory = std::function<std::unique_ptr<ScriptableObject>()>;
  // Builds a template (GameObject::CreateTemplate and children).
  using TemplateBuilder = std::function<GameObject*()>;

  static void RegisterAsset(std::string name, AssetFactory factory);
  static void RegisterTemplate(std::string name, TemplateBuilder builder);
  template <class T>
  static void RegisterAsset(std::string name) {
    RegisterAsset(std::move(name), [] { return std::make_unique<T>(); });
  }
  static bool Exists(std::string_view name);

  static ScriptableObject* LoadAsset(std::string_view name);
  static GameObject* LoadTemplate(std::string_view name);

  template <class T>
  static T* Load(std::string_view name) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return LoadTemplate(name);
    } else if constexpr (std::is_base_of_v<Component, T>) {
      GameObject* go = LoadTemplate(name);
      return go ? go->GetComponent<T>() : nullptr;
    } else {
      return dynamic_cast<T*>(LoadAsset(name));
    }
  }

  // Forgets every loaded asset (the registrations stay); the engine's shutdown calls it.
  static void UnloadAll();
  static void ClearRegistrations();
};

}  // namespace engine
