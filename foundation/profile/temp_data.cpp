#include "foundation/profile/temp_data.h"

namespace tervane {
namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::sys_days;
using std::chrono::year_month_day;

year_month_day DateOf(std::chrono::system_clock::time_point t) {
  return year_month_day{floor<days>(t)};
}

int DayOfYear(std::chrono::system_clock::time_point t) {
  year_month_day date = DateOf(t);
  sys_days newYear{date.year() / std::chrono::January / 1};
  return static_cast<int>((sys_days{date} - newYear).count()) + 1;
}

}  // namespace

bool TempData::IsDailyRewardAvailable() const {
  return dailyRewardLastDay < todayDayOfYear || lastClaimInEarlierYear;
}

void TempData::OnReceiveDailyReward() {
  receiveRewardIndex += 1;
  dailyRewardLastDay = todayDayOfYear;
  lastClaimInEarlierYear = false;
}

void TempData::AfterLoad(std::chrono::system_clock::time_point localNow,
                         std::optional<std::chrono::system_clock::time_point> lastSaveLocal) {
  todayDayOfYear = DayOfYear(localNow);
  // Day numbers alone cannot tell last year's claim from this year's, so the year comes from the
  // last save, which stored the claim and so came at or after it: a save in an earlier year means
  // an earlier-year claim, and so does a claimed day number above today's (day numbers only grow
  // within a year). A claim late in one year thus leaves the reward available on the next year's
  // first day. Neither rule applies when the last save lies ahead of the clock (it was set back).
  lastClaimInEarlierYear = false;
  if (lastSaveLocal && *lastSaveLocal > localNow) return;
  if (dailyRewardLastDay > todayDayOfYear) lastClaimInEarlierYear = true;
  if (lastSaveLocal && DateOf(*lastSaveLocal).year() < DateOf(localNow).year())
    lastClaimInEarlierYear = true;
}

}  // namespace tervane
