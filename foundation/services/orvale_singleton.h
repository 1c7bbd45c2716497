/*
 * Keeps one instance per type T, registered by Awake or by the first search in I, whichever comes
 * first.
 */
#pragma once
// A registered component per type that is found, never created.
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace tervane::Orvale {

inline constexpr const char* kTwoInstancesText = "2 instances of ";
inline constexpr const char* kDestroyOneText = " destroy 1";

template <class T>
class Singleton : public engine::Component {
 public:
  static T* I() {
    if (!instance) instance = engine::FindObjectOfType<T>();
    return instance.get();
  }

  void Awake() override {
    if (instance && instance.GetObject() != static_cast<engine::Object*>(this)) {
      engine::Log::Error(std::string(kTwoInstancesText) + T::StaticTypeName() + kDestroyOneText);
      engine::Destroy(gameObject());
      return;
    }
    instance = static_cast<T*>(this);
  }

 protected:
  static inline engine::Ref<T> instance;
};

}  // namespace tervane::Orvale
