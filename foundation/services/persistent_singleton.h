#pragma once
// A registered root object per type that survives scene loads and is initialised once.
#include "foundation/services/i_can_init.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace tervane::Orvale {

template <class T>
class PersistentSingleton : public engine::Component {
 public:
  // Searches when none is registered, then runs the one-time init.
  static T* I() {
    if (!instance) instance = engine::FindObjectOfType<T>();
    T* current = instance.get();
    if (current) RunInitOnce(current);
    return current;
  }
  // The registered instance as it is: no search, no init.
  static T* IRaw() { return instance.get(); }

  void Awake() override {
    if (instance && !IsRegistered()) {
      engine::Destroy(gameObject());
      return;
    }
    instance = static_cast<T*>(this);
    transform()->SetParent(nullptr);
    engine::DontDestroyOnLoad(gameObject());
    RunInitOnce(static_cast<T*>(this));
  }

  // A destroyed duplicate leaves the live instance's init flag alone.
  void OnDestroy() override {
    if (IsRegistered()) inited = false;
  }

 protected:
  static inline engine::Ref<T> instance;
  static inline bool inited = false;

 private:
  bool IsRegistered() const {
    return instance.GetObject() == static_cast<const engine::Object*>(this);
  }
  static void RunInitOnce(T* target) {
    if (inited) return;
    inited = true;
    if (auto* init = dynamic_cast<ICanInit*>(target)) init->Init();
  }
};

}  // namespace tervane::Orvale
