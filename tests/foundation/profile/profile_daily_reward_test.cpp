/*
 * Checks when the daily reward can be claimed by moving a simulated clock between loads and saves
 * of the profile. A load fixes the day number that a claim is booked under, a save stores the
 * session, and the next load decides from the stored data whether a new claim is due. The clock
 * must therefore be set before each load or save that depends on it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "foundation/profile/user_data.h"
#include "profile_test_support.h"

namespace tervane {
namespace {

using testing::SetNow;

class DailyRewardTest : public testing::ProfileTest {
 protected:
  static TempData& Temp() { return UserData::current->tempData; }
  // A failed ASSERT_TRUE returns from this helper only; the calling test carries on.
  static void LoadAt(const char* now) {
    SetNow(now);
    ASSERT_TRUE(UserData::Load(true));
  }
};

TEST_F(DailyRewardTest, AClaimCountsForTheDayOfTheLoad) {
  LoadAt("2026-04-10T08:00:00Z");
  EXPECT_EQ(Temp().todayDayOfYear, 100);
  EXPECT_TRUE(Temp().IsDailyRewardAvailable());
  Temp().OnReceiveDailyReward();
  EXPECT_EQ(Temp().receiveRewardIndex, 0);
  EXPECT_EQ(Temp().dailyRewardLastDay, 100);
  EXPECT_FALSE(Temp().IsDailyRewardAvailable());
  UserData::Save();
  LoadAt("2026-04-11T08:00:00Z");
  Temp().OnReceiveDailyReward();
  EXPECT_EQ(Temp().receiveRewardIndex, 1);
  EXPECT_EQ(Temp().dailyRewardLastDay, 101);
}

// The profile keeps only the day number of the last claim; the year comes from the last save.
TEST_F(DailyRewardTest, AvailabilityAcrossDaysAndYears) {
  struct Case {
    const char* what;
    const char* claimLoad;  // the session in which the reward is claimed
    const char* save;       // when that session is saved
    const char* reload;     // the next start
    int localOffsetHours;
    bool available;
  };
  // Day numbers alone don't settle these cases: 365 then 1 is a new year and allows a claim, 100
  // then 99 is a clock set back and does not, and 100 then 100 depends on the year.
  const Case cases[] = {
      {"same day", "2026-04-10T08:00:00Z", "2026-04-10T09:00:00Z", "2026-04-10T20:00:00Z", 0,
       false},
      {"next day", "2026-04-10T08:00:00Z", "2026-04-10T09:00:00Z", "2026-04-11T08:00:00Z", 0, true},
      {"late in the year, next day", "2026-12-30T08:00:00Z", "2026-12-30T09:00:00Z",
       "2026-12-31T08:00:00Z", 0, true},
      {"last day, again on the last day", "2026-12-31T08:00:00Z", "2026-12-31T09:00:00Z",
       "2026-12-31T23:00:00Z", 0, false},
      {"last day, then new year's day", "2026-12-31T10:00:00Z", "2026-12-31T22:00:00Z",
       "2027-01-01T08:00:00Z", 0, true},
      {"last day, saved after midnight", "2026-12-31T23:00:00Z", "2027-01-01T00:10:00Z",
       "2027-01-01T09:00:00Z", 0, true},
      {"leap year's day 366, then new year's day", "2028-12-31T10:00:00Z", "2028-12-31T11:00:00Z",
       "2029-01-01T10:00:00Z", 0, true},
      {"same day number a year later", "2026-04-10T10:00:00Z", "2026-04-10T11:00:00Z",
       "2027-04-10T10:00:00Z", 0, true},
      {"clock set back a day", "2026-04-10T08:00:00Z", "2026-04-10T09:00:00Z",
       "2026-04-09T09:00:00Z", 0, false},
      // Local days: at UTC+9 the claim session is already on 1 January 2027 locally.
      {"local new year's day, again that local day", "2026-12-31T16:00:00Z", "2026-12-31T17:00:00Z",
       "2027-01-01T10:00:00Z", 9, false},
      {"local new year's day, then the next local day", "2026-12-31T16:00:00Z",
       "2026-12-31T17:00:00Z", "2027-01-01T16:00:00Z", 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Otherwise the profile saved by the previous case would be loaded here, claim included.
    engine::Prefs::DeleteKey(UserData::kUserDataKey);
    engine::Time::simulatedClock()->SetLocalOffset(std::chrono::hours(c.localOffsetHours));
    LoadAt(c.claimLoad);
    ASSERT_TRUE(Temp().IsDailyRewardAvailable());
    Temp().OnReceiveDailyReward();
    ASSERT_FALSE(Temp().IsDailyRewardAvailable());
    // Only the clock moves, with no load, so a claim made on day 365 stays booked under 365 even
    // when the save falls at 00:10 on day 1.
    SetNow(c.save);
    UserData::Save();
    LoadAt(c.reload);
    EXPECT_EQ(Temp().IsDailyRewardAvailable(), c.available);
    if (c.available) {
      Temp().OnReceiveDailyReward();
      EXPECT_FALSE(Temp().IsDailyRewardAvailable()) << "one claim per day";
    }
    UserData::Save();
  }
}

TEST_F(DailyRewardTest, AProfileWithoutAReadableSaveTimeStillGetsItsNewYearReward) {
  // The time is not in ISO form, so it yields no year; last day 365 against today's day 1 must
  // still count as a new day.
  StoreProfileText(
      R"({"lastActiveTime":"12/31/2026 10:00:00 PM","tempData":{"receiveRewardIndex":3,"dailyRewardLastDay":365}})");
  LoadAt("2027-01-01T08:00:00Z");
  EXPECT_TRUE(Temp().IsDailyRewardAvailable());
  Temp().OnReceiveDailyReward();
  EXPECT_EQ(Temp().receiveRewardIndex, 4);
  EXPECT_EQ(Temp().dailyRewardLastDay, 1);
}

}  // namespace
}  // namespace tervane
