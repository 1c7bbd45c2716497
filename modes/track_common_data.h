#pragma once
// Per-level settings on each level root (track, ramp, free, race), and the cash reward tables of
// the four modes. Level numbers are 1-based and clamped into the tables, never wrapped: past the
// last entry a level pays the last one.
#include <array>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Sprite;
}

namespace tervane {

namespace reward_tables {
inline constexpr std::array<int, 15> kTrack = {200, 250, 350, 350, 400, 450, 500, 600,
                                               650, 650, 700, 750, 800, 900, 1000};
// 300 to 1000 in steps of 50.
inline constexpr std::array<int, 15> kArena = {300, 350, 400, 450, 500, 550, 600, 650,
                                               700, 750, 800, 850, 900, 950, 1000};
// pool[clamp(level - 1, 0, size - 1)]
int ForLevel(const std::array<int, 15>& pool, int level);
}  // namespace reward_tables

class TrackCommonData : public engine::Component {
  ENGINE_COMPONENT(TrackCommonData)
 public:
  // Track and ramp levels.
  static constexpr std::array<int, 15> rewardCashPool = reward_tables::kTrack;
  static constexpr std::array<int, 15> rewardCashPoolFree = reward_tables::kArena;
  // Kept apart from the free table although it holds the same values.
  static constexpr std::array<int, 15> rewardCashPoolRace = reward_tables::kArena;

  // Not read.
  int rewardCash = 200;
  // Diamonds paid on a win.
  int rewardDiamond = 0;
  // Respawns allowed per attempt.
  int resetCount = 0;
  // The map icon of a race level.
  engine::Ref<engine::Sprite> frameIcon;

  static int GetRewardCashForLevel(int level);
  static int GetRewardCashForLevelFree(int level);
  static int GetRewardCashForLevelRace(int level);

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tervane
