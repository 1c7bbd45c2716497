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
    v("musicGarageIndex", musicGarageIndex);
    v("musicTrackIndex", musicTrackIndex);
    v("forceBackHomeFromFirstSession", forceBackHomeFromFirstSession);
    v("receiveRewardIndex", receiveRewardIndex);
    v("dailyRewardLastDay", dailyRewardLastDay);
    v("logEvent_FirstSessionLoadingCompleted", logEvent_FirstSessionLoadingCompleted);
    v("logEvent_FirstSessionPlayHomeClicked", logEvent_FirstSessionPlayHomeClicked);
    v("logEvent_FirstSessionMapClicked", logEvent_FirstSessionMapClicked);
    v("logEvent_FirstSessionPlayGarageClicked", logEvent_FirstSessionPlayGarageClicked);
    v("showPopupRampModeUnlock", showPopupRampModeUnlock);
    v("showPopupFreeModeUnlock", showPopupFreeModeUnlock);
    v("startLevelCount", startLevelCount);
    v("startLevelArenaCount", startLevelArenaCount);
    v("startLevelRaceCount", startLevelRaceCount);
    v("finishLevelCount", finishLevelCount);
    v("finishLevelArenaCount", finishLevelArenaCount);
    v("finishLevelRaceCount", finishLevelRaceCount);
  }
};

}  // namespace tervane
