/*
 * Parks an instance in its pool and revives it later. Initialize takes the snapshot that
 * TakeFromPool restores, so it must run first and while the instance is in its working state;
 * playing sounds are noted at each return instead. Behaviours hear of a return before anything is
 * switched off, and of a take after everything is back.
 */
#include "foundation/assets/pool_object.h"

#include "foundation/assets/asset_reference_pool.h"
#include "foundation/assets/pool_behaviour.h"
#include "foundation/util/velmora_extension_methods.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace tervane::Velmora::AssetManagement {

void PoolObject::Initialize(std::weak_ptr<AssetReferencePool> pool) {
  pool_ = std::move(pool);
  components_.clear();
  children_.clear();
  sounds_.clear();
  for (engine::Component* c : gameObject()->GetComponentsInChildren<engine::Component>(true)) {
    // Components are listed at every depth, except this one, which must not switch itself off, and
    // transforms.
    if (c == this || dynamic_cast<engine::Transform*>(c)) continue;
    components_.push_back({c, c->enabled()});
  }
  for (engine::Transform* child : transform()->children())
    children_.push_back({child->gameObject(), child->gameObject()->activeSelf()});
  body_ = GetComponent<engine::Rigidbody>();
  wasKinematic_ = body_ && body_->isKinematic();
}

void PoolObject::Notify(bool taken) {
  for (auto* b : gameObject()->GetComponentsInChildren<PoolBehaviour>(true))
    taken ? b->OnTakeFromPool() : b->OnReturnToPool();
}

void PoolObject::ReturnToPool() {
  auto pool = pool_.lock();
  if (!pool) {
    engine::Log::Error(kNoPoolText);
    return;
  }
  // A second return is ignored, so the pool does not get the same object twice.
  if (inPool_) return;
  Notify(false);
  sounds_.clear();
  // isPlaying has to be read before Stop, or no sound would resume.
  for (auto* source : gameObject()->GetComponentsInChildren<engine::AudioSource>(true)) {
    sounds_.push_back({source, source->isPlaying()});
    source->Stop();
  }
  ExtensionMethods::ForEach(&components_, [](ComponentState& s) {
    if (s.component) s.component->SetEnabled(false);
  });
  ExtensionMethods::ForEach(&children_, [](ChildState& s) {
    if (s.child) s.child->SetActive(false);
  });
  transform()->SetLocalPositionAndRotation(engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
  if (body_) body_->SetIsKinematic(true);
  inPool_ = true;
  pool->Add(this);
}

void PoolObject::TakeFromPool() {
  if (!inPool_) return;
  inPool_ = false;
  ExtensionMethods::ForEach(&children_, [](ChildState& s) {
    if (s.child) s.child->SetActive(s.active);
  });
  ExtensionMethods::ForEach(&components_, [](ComponentState& s) {
    if (s.component) s.component->SetEnabled(s.enabled);
  });
  if (body_) body_->SetIsKinematic(wasKinematic_);
  // Sounds restart only once their objects and components have been restored.
  ExtensionMethods::ForEach(&sounds_, [](SoundState& s) {
    if (s.source && s.playing) s.source->Play();
  });
  Notify(true);
}

}  // namespace tervane::Velmora::AssetManagement
