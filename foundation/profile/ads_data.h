/*
 * Holds a profile's advert totals and its counters per id, and names them all for the field
 * visitor.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"

namespace tervane {

// Rewarded adverts watched towards one car's unlock.
class RewardedAdCounter {
 public:
  std::string id;
  int count = 0;

  void Fields(engine::FieldVisitor& v) {
    v("id", id);
    v("count", count);
  }
};

class AdsData {
 public:
  int interstitialImpression = 0;
  int rewardedImpression = 0;
  std::vector<RewardedAdCounter> rewardedAdCounters;

  int GetRewardedAdsCount(std::string_view id) const;
  // Adds to the stored count: 2 and then 3 gives 5.
  void AddRewardedAdsCount(std::string_view id, int count);
  // Drops the whole entry, so a later AddRewardedAdsCount of 1 reads as 1 again.
  void RemoveRewardedAdsCount(std::string_view id);

  void Fields(engine::FieldVisitor& v) {
    v("interstitialImpression", interstitialImpression);
    v("rewardedImpression", rewardedImpression);
    v("rewardedAdCounters", rewardedAdCounters);
  }

 private:
  RewardedAdCounter* Find(std::string_view id);
};

}  // namespace tervane
