#pragma once
// Pre-made instances of one addressable asset, per runtime key, made through the asset manager.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset_reference.h"
#include "platform/assets/async_operation.h"
#include "platform/core/game_object.h"

namespace tervane::Velmora::AssetManagement {

class PoolObject;

class AssetReferencePool : public std::enable_shared_from_this<AssetReferencePool> {
 public:
  static constexpr int kDefaultMinCapacity = 5;
  // Every pool by its reference's runtime key; never destroyed, as the manager's maps.
  inline static auto& AllPools = *new std::map<std::string, std::shared_ptr<AssetReferencePool>>;

  // The key's pool, made (and filled to its capacity) on first use.
  static std::shared_ptr<AssetReferencePool> GetPool(const engine::AssetReference& reference,
                                                     int minCapacity = kDefaultMinCapacity);

  AssetReferencePool(engine::AssetReference reference, int minCapacity);

  const engine::AssetReference& reference() const { return reference_; }
  int minCapacity() const { return minCapacity_; }
  // Instances waiting in the pool.
  int Count() const;

  // Makes instances until minCapacity wait in the pool: at once when the asset is loaded,
  // otherwise as its load completes.
  void Fill();
  // An instance out of the pool (a new one when it is empty and the asset is loaded); none while
  // the asset is still loading.
  engine::GameObject* Take(const engine::Vector3& position, const engine::Quaternion& rotation,
                           engine::Transform* parent = nullptr);
  // Called by PoolObject::ReturnToPool.
  void Add(PoolObject* object);

 private:
  engine::GameObject* Adopt(engine::GameObject* instance);

  engine::AssetReference reference_;
  int minCapacity_;
  std::vector<engine::Ref<PoolObject>> pooled_;
  std::vector<engine::AsyncOperationHandle<engine::GameObject>> pending_;
};

}  // namespace tervane::Velmora::AssetManagement
