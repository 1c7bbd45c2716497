/*
 * Keeps rewarded advert counts by id in a list searched from the front, where an id without an
 * entry reads as zero.
 */
#include "foundation/profile/ads_data.h"

#include <algorithm>

namespace tervane {

// The pointer leads into the vector, so adding or removing a counter may invalidate it.
RewardedAdCounter* AdsData::Find(std::string_view id) {
  for (auto& counter : rewardedAdCounters)
    if (counter.id == id) return &counter;
  return nullptr;
}

int AdsData::GetRewardedAdsCount(std::string_view id) const {
  for (const auto& counter : rewardedAdCounters)
    if (counter.id == id) return counter.count;
  return 0;
}

void AdsData::AddRewardedAdsCount(std::string_view id, int count) {
  if (RewardedAdCounter* counter = Find(id)) {
    counter->count += count;
    return;
  }
  rewardedAdCounters.push_back({std::string(id), count});
}

void AdsData::RemoveRewardedAdsCount(std::string_view id) {
  auto it = std::find_if(rewardedAdCounters.begin(), rewardedAdCounters.end(),
                         [id](const RewardedAdCounter& c) { return c.id == id; });
  // An unknown id gives end(), which must not be passed to erase.
  if (it != rewardedAdCounters.end()) rewardedAdCounters.erase(it);
}

}  // namespace tervane
