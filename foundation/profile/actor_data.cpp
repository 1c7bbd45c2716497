/*
 * Tracks which characters a profile owns, has selected and is progressing towards, as lists
 * searched by id. Unlocking adds to actorIds, and the selectNow overload can also pass the new id
 * to SelectActor. AfterLoad grants the built-in ids through UnlockActor, so repeated loads add no
 * duplicates.
 */
#include "foundation/profile/actor_data.h"

#include <algorithm>

namespace tervane {
namespace {

bool Contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool ActorData::IsActorUnlocked(std::string_view id) const { return Contains(actorIds, id); }

void ActorData::UnlockActor(std::string_view id) {
  if (!Contains(actorIds, id)) actorIds.emplace_back(id);
}

void ActorData::UnlockActor(std::string_view id, bool selectNow) {
  if (id.empty() || Contains(actorIds, id)) return;
  actorIds.emplace_back(id);
  if (selectNow) SelectActor(id);
}

void ActorData::SelectActor(std::string_view id) {
  selectedActorIds.emplace(selectedActorIds.begin(), id);
  // With A, B, C, D selected, choosing E leaves E, A, B, C.
  while (static_cast<int>(selectedActorIds.size()) > maxSelectedActorCount)
    selectedActorIds.pop_back();
}

bool ActorData::IsActorSelected(std::string_view id) const {
  return Contains(selectedActorIds, id);
}

std::shared_ptr<ActorProgressData> ActorData::GetActorProgressData(std::string_view id) {
  if (Contains(unlockedActorId, id))
    return std::make_shared<ActorProgressData>(std::string(id), ActorProgressData::kFullProgress);
  for (const auto& record : actorProgressData)
    if (record && record->actorId == id) return record;
  // Merely asking about an unknown id adds a record at 0 to the profile.
  auto record = std::make_shared<ActorProgressData>(std::string(id), 0);
  actorProgressData.push_back(record);
  return record;
}

int ActorData::GetCurrentCharacterCount() const {
  int count = static_cast<int>(actorIds.size());
  // The chimp counts once, whether listed or not: three other ids give 4 either way.
  if (!Contains(actorIds, chimpActorId)) ++count;
  return count;
}

bool ActorData::IsUnlockedOrChimp(std::string_view id) const {
  return IsActorUnlocked(id) || id == chimpActorId;
}

void ActorData::AfterLoad() {
  for (const auto& id : unlockedActorId) UnlockActor(id);
}

}  // namespace tervane
