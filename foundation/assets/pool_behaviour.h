#pragma once
#include "platform/core/component.h"

namespace tervane::Velmora::AssetManagement {

// A component that hears when its pooled object is taken from its pool or returned to it.
// Both calls reach it whether or not it is enabled at the time.
class PoolBehaviour : public engine::Component {
 public:
  virtual void OnTakeFromPool() {}
  virtual void OnReturnToPool() {}
};

}  // namespace tervane::Velmora::AssetManagement
