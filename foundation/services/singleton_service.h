#pragma once
// Base of the long-lived services: one registered component per service type T, found or created
// on request and kept across scene loads while dontDestroyOnLoad is set.
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace tervane {

inline constexpr const char* kDuplicateSingletonText = "Duplicate Singleton: Destroy ";

template <class T>
class SingletonService : public engine::Component {
 public:
  bool dontDestroyOnLoad = true;

  // The registered service; else the first active one in the loaded scenes; else a new object
  // named after T.
  static T* Instance() {
    if (instance) return instance.get();
    T* found = engine::FindObjectOfType<T>();
    if (!found) {
      auto* go = engine::GameObject::Create(T::StaticTypeName());
      found = go->template AddComponent<T>();
    }
    instance = found;
    if (found->dontDestroyOnLoad) engine::DontDestroyOnLoad(found->gameObject());
    return found;
  }

  // Never searches or creates.
  static bool IsInstanceExisting() { return static_cast<bool>(instance); }

  void Awake() override {
    if (instance && !IsRegistered()) {
      engine::Log::Warning(std::string(kDuplicateSingletonText) + gameObject()->name());
      engine::DestroyImmediate(gameObject());
      return;
    }
    if (IsRegistered()) return;
    instance = static_cast<T*>(this);
    if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
  }

  // Only the registered service unregisters: a duplicate removing itself leaves the live one.
  void OnDestroy() override {
    if (IsRegistered()) instance = nullptr;
  }

  void Fields(engine::FieldVisitor& v) override { v("dontDestroyOnLoad", dontDestroyOnLoad); }

 protected:
  static inline engine::Ref<T> instance;

 private:
  bool IsRegistered() const {
    return instance.GetObject() == static_cast<const engine::Object*>(this);
  }
};

}  // namespace tervane
