#pragma once
#include <chrono>
#include <optional>

#include "platform/core/fields.h"

namespace tervane {

// Counters, one-time flags and the daily-reward state.
class TempData {
 public:
  int musicGarageIndex = 0;
  int musicTrackIndex = 0;
  bool forceBackHomeFromFirstSession = false;
  int receiveRewardIndex = -1;
  // Local day of the year (1-366) of the last claim.
  int dailyRewardLastDay = -1;
  bool logEvent_FirstSessionLoadingCompleted = false;
  bool logEvent_FirstSessionPlayHomeClicked = false;
  bool logEvent_FirstSessionMapClicked = false;
  bool logEvent_FirstSessionPlayGarageClicked = false;
  bool showPopupRampModeUnlock = false;
  bool showPopupFreeModeUnlock = false;
  int startLevelCount = 0;
  int startLevelArenaCount = 0;
  int startLevelRaceCount = 0;
  int finishLevelCount = 0;
  int finishLevelArenaCount = 0;
  int finishLevelRaceCount = 0;

  // Not stored: set by the after-load step.
  int todayDayOfYear = 0;
  // Not stored: the last claim's day number belongs to an earlier year than today's.
  bool lastClaimInEarlierYear = false;

  bool IsDailyRewardAvailable() const;
  void OnReceiveDailyReward();

  // localNow: today's local date and time; lastSaveLocal: the profile's last save in local time,
  // none when the profile holds no readable save time.
  void AfterLoad(std::chrono::system_clock::time_point localNow,
                 std::optional<std::chrono::system_clock::time_point> lastSaveLocal);

  void Fields(engine::FieldVisitor& v) {
    v("musicGarageIndex", musicGarageIndex)("musicTrackIndex", musicTrackIndex)(
        "forceBackHomeFromFirstSession", forceBackHomeFromFirstSession)(
        "receiveRewardIndex", receiveRewardIndex)("dailyRewardLastDay", dailyRewardLastDay)(
        "logEvent_FirstSessionLoadingCompleted", logEvent_FirstSessionLoadingCompleted)(
        "logEvent_FirstSessionPlayHomeClicked", logEvent_FirstSessionPlayHomeClicked)(
        "logEvent_FirstSessionMapClicked", logEvent_FirstSessionMapClicked)(
        "logEvent_FirstSessionPlayGarageClicked", logEvent_FirstSessionPlayGarageClicked)(
        "showPopupRampModeUnlock", showPopupRampModeUnlock)(
        "showPopupFreeModeUnlock", showPopupFreeModeUnlock)("startLevelCount", startLevelCount)(
        "startLevelArenaCount", startLevelArenaCount)("startLevelRaceCount", startLevelRaceCount)(
        "finishLevelCount", finishLevelCount)("finishLevelArenaCount", finishLevelArenaCount)(
        "finishLevelRaceCount", finishLevelRaceCount);
  }
};

}  // namespace tervane
