#pragma once
// The reward tables and getters of TrackCommonData, as a static class of their own.
#include <array>

#include "modes/track_common_data.h"

namespace tervane {

class TrackReward {
 public:
  static constexpr std::array<int, 15> rewardCashPool = reward_tables::kTrack;
  static constexpr std::array<int, 15> rewardCashPoolFree = reward_tables::kArena;
  static constexpr std::array<int, 15> rewardCashPoolRace = reward_tables::kArena;

  static int GetRewardCashForLevel(int level) {
    return reward_tables::ForLevel(rewardCashPool, level);
  }
  static int GetRewardCashForLevelFree(int level) {
    return reward_tables::ForLevel(rewardCashPoolFree, level);
  }
  static int GetRewardCashForLevelRace(int level) {
    return reward_tables::ForLevel(rewardCashPoolRace, level);
  }
};

}  // namespace tervane
