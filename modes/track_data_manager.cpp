/*
 * Turns a level index into an asset reference and hands it to the asset manager, which fills the
 * caller's handle. The track and ramp getters share Instantiate and differ in the list and the
 * word used in the error text.
 */
#include "modes/track_data_manager.h"

#include <algorithm>

#include "platform/core/log.h"

namespace tervane {

using Velmora::AssetManagement::AssetManager;

// The index is 0-based here, unlike the level numbers of the reward tables: with five levels, 7
// gives entry 4 and -1 gives entry 0. The pointer refers into the list, so it holds only until the
// list changes.
const engine::AssetReference* TrackDataManager::Clamped(
    const std::vector<engine::AssetReferenceGameObject>& list, int level) {
  if (list.empty()) return nullptr;
  return &list[std::clamp(level, 0, static_cast<int>(list.size()) - 1)];
}

std::string TrackDataManager::NoLevelsText(const char* kind) {
  std::string text(kNoLevelsFormat);
  // The format must contain {0}: otherwise find returns npos and replace throws.
  text.replace(text.find("{0}"), 3, kind);
  engine::Log::Error(text);
  return text;
}

bool TrackDataManager::Instantiate(const std::vector<engine::AssetReferenceGameObject>& list,
                                   int level, const char* kind, LevelHandle& handle) {
  const engine::AssetReference* reference = Clamped(list, level);
  if (!reference) {
    // False is returned here too, so a caller must look at the handle to tell a failure from a
    // load still running.
    handle = NoLevels<engine::GameObject>(kind);
    return false;
  }
  return AssetManager::TryInstantiateOrLoadAsync(*reference, engine::Vector3(0),
                                                 engine::Quaternion(1, 0, 0, 0), nullptr, handle);
}

bool TrackDataManager::GetTrackLevel(int level, LevelHandle& handle) const {
  return Instantiate(trackLevelReferences, level, "track", handle);
}

bool TrackDataManager::GetRampLevel(int level, LevelHandle& handle) const {
  return Instantiate(rampLevelReferences, level, "ramp", handle);
}

void TrackDataManager::UnloadAllAssets() const {
  // Race levels are left out because they are direct templates, not loaded through the asset
  // manager.
  for (const auto* list : {&freeLevelReferences, &rampLevelReferences, &trackLevelReferences})
    for (const engine::AssetReference& reference : *list)
      if (AssetManager::IsLoaded(reference) || AssetManager::IsLoading(reference))
        AssetManager::Unload(reference);
}

void TrackDataManager::Fields(engine::FieldVisitor& v) {
  v("raceLevels", raceLevels);
  v("rampLevelReferences", rampLevelReferences);
  v("freeLevelReferences", freeLevelReferences);
  v("trackLevelReferences", trackLevelReferences);
  v("trackDatas", trackDatas);
  v("rampDatas", rampDatas);
  v("freeModeDatas", freeModeDatas);
}

}  // namespace tervane
