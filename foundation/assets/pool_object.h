#pragma once
// On a pooled instance: remembers how it was set up, switches everything off while it waits in
// its pool and brings it back as it was when taken out.
#include <memory>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace tervane::Velmora::AssetManagement {

class AssetReferencePool;

class PoolObject : public engine::Component {
  ENGINE_COMPONENT(PoolObject)
 public:
  static constexpr const char* kNoPoolText = "I DONT HAVE A POOL!";

  // Records which components and children are enabled and whether the body is kinematic.
  void Initialize(std::weak_ptr<AssetReferencePool> pool);
  void ReturnToPool();
  void TakeFromPool();

  bool isInPool() const { return inPool_; }
  std::shared_ptr<AssetReferencePool> pool() const { return pool_.lock(); }

 private:
  struct ComponentState {
    engine::Ref<engine::Component> component;
    bool enabled;
  };
  struct ChildState {
    engine::Ref<engine::GameObject> child;
    bool active;
  };
  struct SoundState {
    engine::Ref<engine::AudioSource> source;
    bool playing;
  };
  void Notify(bool taken);

  std::weak_ptr<AssetReferencePool> pool_;
  std::vector<ComponentState> components_;
  std::vector<ChildState> children_;
  std::vector<SoundState> sounds_;
  engine::Ref<engine::Rigidbody> body_;
  bool wasKinematic_ = false;
  bool inPool_ = false;
};

}  // namespace tervane::Velmora::AssetManagement
