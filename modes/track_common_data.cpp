/*
 * Looks up a level's cash reward; the three getters differ only in the pool they hand to ForLevel.
 */
#include "modes/track_common_data.h"

#include <algorithm>

namespace tervane {

int reward_tables::ForLevel(const std::array<int, 15>& pool, int level) {
  const int last = static_cast<int>(pool.size()) - 1;
  // In kTrack level 3 reads index 2 and pays 350; level 0 reads index 0, level 20 index 14.
  return pool[std::clamp(level - 1, 0, last)];
}

int TrackCommonData::GetRewardCashForLevel(int level) {
  return reward_tables::ForLevel(rewardCashPool, level);
}
int TrackCommonData::GetRewardCashForLevelFree(int level) {
  return reward_tables::ForLevel(rewardCashPoolFree, level);
}
int TrackCommonData::GetRewardCashForLevelRace(int level) {
  return reward_tables::ForLevel(rewardCashPoolRace, level);
}

void TrackCommonData::Fields(engine::FieldVisitor& v) {
  v("rewardCash", rewardCash);
  v("rewardDiamond", rewardDiamond);
  v("resetCount", resetCount);
  v("frameIcon", frameIcon);
}

}  // namespace tervane
