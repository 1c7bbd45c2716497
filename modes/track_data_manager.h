#pragma once
// The level catalogue: every level of every mode. Track, ramp and free levels are addressable
// templates loaded on demand through the asset manager; race levels are direct templates. The
// per-level records feed the map.
#include <string>
#include <vector>

#include "foundation/assets/asset_manager.h"
#include "modes/track_data.h"
#include "platform/assets/asset_reference.h"
#include "platform/assets/scriptable_object.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace tervane {

class TrackDataManager : public engine::ScriptableObject {
  ENGINE_ASSET(TrackDataManager)
 public:
  static constexpr const char* kAssetName = "TrackDataManager";
  static constexpr const char* kNoLevelsFormat = "TrackDataManager: no {0} levels to load";

  using LevelHandle = Velmora::AssetManagement::AssetManager::Handle<engine::GameObject>;

  // Race level templates in map order; each carries a TrackCommonData.
  std::vector<engine::Ref<engine::GameObject>> raceLevels;
  // Not read.
  std::vector<engine::MaterialPtr> skyboxMaterials;
  std::vector<engine::AssetReferenceGameObject> rampLevelReferences;
  std::vector<engine::AssetReferenceGameObject> freeLevelReferences;
  std::vector<engine::AssetReferenceGameObject> trackLevelReferences;
  // The map's record of each level, in the order of the matching reference list.
  std::vector<TrackData> trackDatas;
  std::vector<TrackData> rampDatas;
  std::vector<TrackData> freeModeDatas;

  // Instantiates the level (index clamped into the list) at the origin, unparented. True when
  // the instance exists at once; otherwise the handle completes when the load does. An empty
  // list logs and gives a failed handle.
  bool GetTrackLevel(int level, LevelHandle& handle) const;
  bool GetRampLevel(int level, LevelHandle& handle) const;
  // The same on the free list, the handle typed to the free level's root component.
  template <class TFreeLevel>
  bool GetFreeLevel(int level,
                    Velmora::AssetManagement::AssetManager::Handle<TFreeLevel>& handle) const {
    const engine::AssetReference* reference = Clamped(freeLevelReferences, level);
    if (!reference) {
      handle = NoLevels<TFreeLevel>("free");
      return false;
    }
    return Velmora::AssetManagement::AssetManager::TryInstantiateOrLoadAsync<TFreeLevel>(
        *reference, engine::Vector3(0), engine::Quaternion(1, 0, 0, 0), nullptr, handle);
  }
  // Unloads (destroying their instances) every free, then ramp, then track level that is
  // loaded or loading.
  void UnloadAllAssets() const;

  void Fields(engine::FieldVisitor& v) override;

 private:
  static const engine::AssetReference* Clamped(
      const std::vector<engine::AssetReferenceGameObject>& list, int level);
  static bool Instantiate(const std::vector<engine::AssetReferenceGameObject>& list, int level,
                          const char* kind, LevelHandle& handle);
  template <class T>
  static Velmora::AssetManagement::AssetManager::Handle<T> NoLevels(const char* kind) {
    std::string text = NoLevelsText(kind);
    return engine::ResourceManager::CreateCompletedOperation<T>(nullptr, text);
  }
  static std::string NoLevelsText(const char* kind);
};

}  // namespace tervane
