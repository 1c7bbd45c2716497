/*
 * Keeps a stock of ready instances for each runtime key. GetPool creates and fills a pool, Fill
 * orders the instances from AssetManager, and Adopt readies each one with a PoolObject and returns
 * it to the pool. Take hands out the most recently added live one.
 */
#include "foundation/assets/asset_reference_pool.h"

#include <algorithm>

#include "foundation/assets/asset_manager.h"
#include "foundation/assets/pool_object.h"

namespace tervane::Velmora::AssetManagement {

// The first call for a key fixes its capacity: asking for 5 and later for 10 returns the same pool
// of 5. Fill runs outside the constructor because weak_from_this needs an owning shared_ptr.
std::shared_ptr<AssetReferencePool> AssetReferencePool::GetPool(
    const engine::AssetReference& reference, int minCapacity) {
  AssetManager::CheckRuntimeKey(reference);
  auto& pool = AllPools[reference.RuntimeKey()];
  if (!pool) {
    pool = std::make_shared<AssetReferencePool>(reference, minCapacity);
    pool->Fill();
  }
  return pool;
}

AssetReferencePool::AssetReferencePool(engine::AssetReference reference, int minCapacity)
    : reference_(std::move(reference)), minCapacity_(std::max(0, minCapacity)) {}

int AssetReferencePool::Count() const {
  return static_cast<int>(
      std::count_if(pooled_.begin(), pooled_.end(), [](const auto& p) { return bool(p); }));
}

void AssetReferencePool::Fill() {
  std::erase_if(pending_, [](const auto& h) { return !h.IsValid() || h.IsDone(); });
  // Running loads count as stock: capacity 5 with 2 pooled and 1 pending leaves 2 to order. A
  // negative result orders none.
  int missing = minCapacity_ - Count() - static_cast<int>(pending_.size());
  std::weak_ptr<AssetReferencePool> self = weak_from_this();
  for (int i = 0; i < missing; ++i) {
    engine::AsyncOperationHandle<engine::GameObject> handle;
    if (AssetManager::TryInstantiateOrLoadAsync(reference_, engine::Vector3(0),
                                                engine::Quaternion(1, 0, 0, 0), nullptr, handle)) {
      Adopt(handle.Result());
      continue;
    }
    // Held weakly, so a pending load does not keep a dropped pool alive.
    handle.Completed().Add([self](const engine::AsyncOperationHandle<engine::GameObject>& done) {
      if (auto pool = self.lock()) pool->Adopt(done.Result());
    });
    pending_.push_back(handle);
  }
}

engine::GameObject* AssetReferencePool::Adopt(engine::GameObject* instance) {
  if (!instance) return nullptr;
  auto* object = instance->GetComponent<PoolObject>();
  if (!object) object = instance->AddComponent<PoolObject>();
  object->Initialize(weak_from_this());
  object->ReturnToPool();
  return instance;
}

void AssetReferencePool::Add(PoolObject* object) {
  // Returning the same object twice must not list it twice, or two callers could take it.
  if (std::none_of(pooled_.begin(), pooled_.end(),
                   [object](const auto& p) { return p.get() == object; }))
    pooled_.emplace_back(object);
}

engine::GameObject* AssetReferencePool::Take(const engine::Vector3& position,
                                             const engine::Quaternion& rotation,
                                             engine::Transform* parent) {
  // Unloading the asset destroys pooled instances too, which leaves dead entries here.
  std::erase_if(pooled_, [](const auto& p) { return !p; });
  if (pooled_.empty()) {
    engine::GameObject* made = nullptr;
    // Works only while the asset is loaded; otherwise Take returns null instead of waiting.
    if (!AssetManager::TryInstantiateSync(reference_, engine::Vector3(0),
                                          engine::Quaternion(1, 0, 0, 0), nullptr, made))
      return nullptr;
    Adopt(made);
  }
  PoolObject* object = pooled_.back().get();
  pooled_.pop_back();
  engine::Transform* t = object->transform();
  t->SetParent(parent, false);
  t->SetPositionAndRotation(position, rotation);
  object->TakeFromPool();
  return object->gameObject();
}

}  // namespace tervane::Velmora::AssetManagement
