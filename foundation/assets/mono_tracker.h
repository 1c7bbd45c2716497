#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace tervane::Velmora::AssetManagement {

// Marks an instance the asset manager made, so that its destruction reaches the manager.
class MonoTracker : public engine::Component {
  ENGINE_COMPONENT(MonoTracker)
 public:
  std::string key;
  engine::Event<MonoTracker*> OnDestroyed;

  void Fields(engine::FieldVisitor& v) override { v("key", key); }
  void OnDestroy() override { OnDestroyed.Invoke(this); }
};

}  // namespace tervane::Velmora::AssetManagement
