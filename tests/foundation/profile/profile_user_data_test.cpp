/*
 * Checks the saved player profile end to end: JSON text goes into the Prefs store, UserData::Load
 * turns it into UserData::current, and the tests compare the fields, the text written back by
 * UserData::Save and the log. The store, the simulated clock and the current profile are shared
 * static state, so a test sets up text and time before it loads. Loading also does work of its
 * own: it counts sessions and active days, migrates car ids and fills short lists. The later
 * resource tests add a listener to see when currency changes are announced.
 */
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/profile/user_data.h"
#include "platform/store/json_record.h"
#include "profile_test_support.h"

namespace tervane {
namespace {

using engine::Prefs;
using Strings = std::vector<std::string>;
using testing::SetNow;

class UserDataTest : public testing::ProfileTest {};

// Relies on ordered_json keeping keys in the order of the text. The plain nlohmann::json type
// would hand them back sorted, and the order checks below would then prove nothing. A missing
// sub-object reads as null and gives an empty list, so the comparison fails instead of throwing.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

TEST_F(UserDataTest, FirstRunStartsTheDocumentedProfile) {
  EXPECT_FALSE(UserData::IsLoaded());
  EXPECT_TRUE(UserData::Load());
  ASSERT_TRUE(UserData::current);
  EXPECT_TRUE(UserData::IsLoaded());
  const UserData& p = Profile();
  EXPECT_EQ(p.session, 1);
  // The first run is itself an active day, so the count starts at 1 while the different-day flag
  // stays false: there is no earlier session to differ from.
  EXPECT_EQ(p.dayActive, 1);
  EXPECT_FALSE(p.isDifferentDayFromLastSession);
  EXPECT_EQ(p.name, "Me");
  for (int level : {p.level, p.levelTrack, p.levelRamp, p.levelFree, p.levelRace})
    EXPECT_EQ(level, 1);
  EXPECT_EQ(p.cash, 0);
  EXPECT_EQ(p.diamond, 0);
  EXPECT_EQ(p.nitroCount, 0);
  EXPECT_FALSE(p.isNitroUnlocked);
  EXPECT_TRUE(p.IsFirstLevel());
  const Strings cars{"car_9", "car_10", "car_11", "car_12"};
  EXPECT_EQ(p.carData.carIds, cars);
  EXPECT_EQ(p.carData.selectedCarIds, cars);
  EXPECT_EQ(p.carData.selectedCarFreeMode, "car_9");
  EXPECT_EQ(p.actorData.actorIds, (Strings{"TPS_Spider", "TPS_Spider_Black", "TPS_CJ_2"}));
  // Four characters against three actor ids: the count is not the length of actorIds.
  EXPECT_EQ(p.actorData.GetCurrentCharacterCount(), 4);
  EXPECT_EQ(p.tempData.receiveRewardIndex, -1);
  EXPECT_EQ(p.tempData.dailyRewardLastDay, -1);
  // January to May 2026 have 31 + 28 + 31 + 30 + 31 = 151 days, and 15 more give 166. The test
  // sets no time itself, so it depends on the clock the fixture starts with.
  EXPECT_EQ(p.tempData.todayDayOfYear, 166);  // 15 June 2026
  // The last reward day of -1 can match no day of the year, so a new player is not taken for one
  // who has collected today's reward.
  EXPECT_TRUE(p.tempData.IsDailyRewardAvailable());
  EXPECT_EQ(CarData::backupCarIds.size(), 18u);
}

TEST_F(UserDataTest, LoadRebuildsOnlyWhenNoneIsHeldOrWhenForced) {
  ASSERT_TRUE(UserData::Load());
  auto first = UserData::current;
  first->cash = 40;
  // With a profile already held, an unforced load returns false and leaves the object alone. The
  // unsaved cash and the session count survive, so calling Load twice does not count two sessions.
  EXPECT_FALSE(UserData::Load(false));
  EXPECT_EQ(UserData::current, first);
  EXPECT_EQ(Profile().session, 1);

  UserData::Save();
  first->cash = 99;  // not saved: a forced load reads the stored text again
  EXPECT_TRUE(UserData::Load(true));
  EXPECT_NE(UserData::current, first);
  EXPECT_EQ(Profile().cash, 40);
  // The saved text holds session 1, and the forced load counts itself on top of it.
  EXPECT_EQ(Profile().session, 2);
}

TEST_F(UserDataTest, SaveBeforeAnyLoadWritesNothing) {
  // No profile is held yet, so Save has nothing to write. HasKey covers the profile key, and Dirty
  // would also reveal a change to some other key.
  UserData::Save();
  EXPECT_FALSE(Prefs::HasKey(UserData::kUserDataKey));
  EXPECT_FALSE(Prefs::Dirty());
}

TEST_F(UserDataTest, SaveStampsIsoUtcAndFlushesTheStore) {
  ASSERT_TRUE(UserData::Load());
  // At UTC-7 the local time for the instant below is 16:45:30. A stamp taken from local time would
  // therefore differ from the expected text, which keeps 23:45:30 and the Z suffix.
  engine::Time::simulatedClock()->SetLocalOffset(std::chrono::hours(-7));
  SetNow("2026-06-15T23:45:30Z");
  UserData::Save();
  EXPECT_EQ(Profile().lastActiveTime, "2026-06-15T23:45:30Z");
  EXPECT_FALSE(Prefs::Dirty());
  Prefs::Reload();  // what is on disk
  auto stored = nlohmann::ordered_json::parse(Prefs::GetString(UserData::kUserDataKey));
  EXPECT_EQ(stored["lastActiveTime"], "2026-06-15T23:45:30Z");
}

// The stored form is read by older and newer builds alike: every stored field, in declaration
// order, and nothing that is not stored.
TEST_F(UserDataTest, StoredJsonHoldsExactlyTheStoredFieldsInOrder) {
  ASSERT_TRUE(UserData::Load());
  UserData& p = Profile();
  // The lists inspected below need at least one record each, because the key checks look at
  // element 0. An empty list would give no keys to compare.
  p.adsData.AddRewardedAdsCount("car_13", 2);
  auto look = std::make_shared<CarCustomizeProperty>();
  look->carId = "car_9";
  p.carData.carCustomizeKeepers.push_back(look);
  p.actorData.GetActorProgressData("TPS_Robot")->AddProgress(30);
  p.rated = true;
  UserData::Save();
  auto j = nlohmann::ordered_json::parse(Prefs::GetString(UserData::kUserDataKey));

  // Comparing whole vectors fails on a missing field, an extra one or a changed order alike. A new
  // stored field therefore has to be added here at its place in the declaration.
  EXPECT_EQ(Keys(j),
            (Strings{"name",      "level",          "levelTrack", "levelRamp",  "levelFree",
                     "levelRace", "cash",           "diamond",    "dayActive",  "session",
                     "rated",     "lastActiveTime", "highScore",  "nitroCount", "isNitroUnlocked",
                     "adsData",   "carData",        "actorData",  "tempData",   "progressData"}));
  EXPECT_EQ(Keys(j["adsData"]),
            (Strings{"interstitialImpression", "rewardedImpression", "rewardedAdCounters"}));
  EXPECT_EQ(Keys(j["adsData"]["rewardedAdCounters"][0]), (Strings{"id", "count"}));
  EXPECT_EQ(Keys(j["carData"]), (Strings{"currentCarShownIndex", "selectedCarIds",
                                         "selectedCarFreeMode", "carIds", "carCustomizeKeepers"}));
  EXPECT_EQ(Keys(j["carData"]["carCustomizeKeepers"][0]),
            (Strings{"carId", "mainColor", "decorColor", "decalTextureId", "rimId", "tireId",
                     "wheelId", "suspension"}));
  // A colour is stored as an object with four named channels, and a new record starts with full
  // red and full alpha.
  EXPECT_EQ(j["carData"]["carCustomizeKeepers"][0]["mainColor"],
            nlohmann::ordered_json::parse(R"({"r":1,"g":0,"b":0,"a":1})"));
  EXPECT_EQ(j["carData"]["carCustomizeKeepers"][0]["decalTextureId"], "");
  EXPECT_EQ(Keys(j["actorData"]), (Strings{"currentActorShownIndex", "selectedActorIds", "actorIds",
                                           "actorProgressData"}));
  EXPECT_EQ(Keys(j["actorData"]["actorProgressData"][0]),
            (Strings{"actorId", "progress", "isUnlocked"}));
  // todayDayOfYear belongs to tempData in memory but is missing from this list, because it is not
  // part of the stored form. The same goes for isDifferentDayFromLastSession at the top level.
  EXPECT_EQ(
      Keys(j["tempData"]),
      (Strings{"musicGarageIndex", "musicTrackIndex", "forceBackHomeFromFirstSession",
               "receiveRewardIndex", "dailyRewardLastDay", "logEvent_FirstSessionLoadingCompleted",
               "logEvent_FirstSessionPlayHomeClicked", "logEvent_FirstSessionMapClicked",
               "logEvent_FirstSessionPlayGarageClicked", "showPopupRampModeUnlock",
               "showPopupFreeModeUnlock", "startLevelCount", "startLevelArenaCount",
               "startLevelRaceCount", "finishLevelCount", "finishLevelArenaCount",
               "finishLevelRaceCount"}));
  EXPECT_EQ(Keys(j["progressData"]), (Strings{"recordedHighestHeight"}));
  // Flags have to be written as JSON true or false; a 0 or 1 would fail here.
  EXPECT_TRUE(j["rated"].is_boolean());
  EXPECT_TRUE(j["tempData"]["showPopupFreeModeUnlock"].is_boolean());
  EXPECT_TRUE(j["carData"]["carIds"].is_array());
}

TEST_F(UserDataTest, AbsentKeysKeepNewRecordDefaultsAndUnknownKeysAreIgnored) {
  // tempData is present with one member. Loading has to merge member by member, since replacing
  // the whole object would lose the -1 defaults of its neighbours.
  testing::ProfileTest::StoreProfileText(
      R"({"cash":5,"future":{"x":1},"tempData":{"musicGarageIndex":2},"level":7,"levelTrack":3})");
  ASSERT_TRUE(UserData::Load());
  const UserData& p = Profile();
  EXPECT_EQ(p.cash, 5);
  EXPECT_EQ(p.tempData.musicGarageIndex, 2);
  EXPECT_EQ(p.tempData.receiveRewardIndex, -1);
  EXPECT_EQ(p.tempData.dailyRewardLastDay, -1);
  EXPECT_EQ(p.name, "Me");
  EXPECT_EQ(p.levelRamp, 1);
  EXPECT_EQ(p.levelTrack, 7) << "the after-load step raises levelTrack to level";
  // With no stored session, this load counts as the first.
  EXPECT_EQ(p.session, 1);
}

TEST_F(UserDataTest, UnreadableProfileStartsNewAndKeepsTheTextAside) {
  // The text breaks off after an opening brace, yet its cash value comes earlier and is well
  // formed. Expecting cash 0 below shows that nothing read before the error is kept.
  const std::string broken = R"({"cash": 500, "carData": {)";
  testing::ProfileTest::StoreProfileText(broken);
  ASSERT_TRUE(UserData::Load());
  EXPECT_EQ(Profile().cash, 0);
  EXPECT_EQ(Profile().session, 1);
  EXPECT_EQ(Profile().carData.carIds.size(), 4u);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "user_data_unreadable"));
  // Already on disk, before any save replaces the stored profile.
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetString(UserData::kUnreadableUserDataKey), broken);

  // A later, different unreadable text does not replace the first one; the same text is kept once.
  const std::string notAnObject = "[1, 2, 3]";
  testing::ProfileTest::StoreProfileText(notAnObject);
  ASSERT_TRUE(UserData::Load(true));
  // The second round with the same text must find it already kept. Otherwise every start with a
  // broken profile would use up another key, here user_data_unreadable_3.
  testing::ProfileTest::StoreProfileText(notAnObject);
  ASSERT_TRUE(UserData::Load(true));
  EXPECT_EQ(Prefs::GetString(UserData::kUnreadableUserDataKey), broken);
  EXPECT_EQ(Prefs::GetString("user_data_unreadable_2"), notAnObject);
  EXPECT_FALSE(Prefs::HasKey("user_data_unreadable_3"));

  UserData::Save();
  auto saved = nlohmann::ordered_json::parse(Prefs::GetString(UserData::kUserDataKey));
  // Each unreadable load began a new profile, so the session is 1 and not 3.
  EXPECT_EQ(saved["session"], 1);
}

// One lookup per entry and load: ids whose new id was itself retired move on at the next load.
TEST_F(UserDataTest, CarIdsMigrateOneStepPerLoad) {
  struct Case {
    const char* stored;
    const char* afterFirstLoad;
    const char* afterSecondLoad;
  };
  // Trace of the first row: C-220 becomes car_1 and the lookup stops there, although car_1 has a
  // successor. The next load finds car_1 in the saved text and turns it into car_9. An id without
  // a successor, such as car_15, passes through unchanged.
  const Case cases[] = {
      {"C-220", "car_1", "car_9"},    {"C_010", "car_2", "car_2"},   {"C-240", "car_3", "car_3"},
      {"C-230", "car_4", "car_10"},   {"C_075", "car_5", "car_5"},   {"C-210", "car_6", "car_11"},
      {"C_155", "car_7", "car_12"},   {"C_090", "car_8", "car_8"},   {"C_140", "car_9", "car_9"},
      {"C_190", "car_10", "car_10"},  {"C_195", "car_11", "car_11"}, {"C_150", "car_12", "car_12"},
      {"C_100", "car_13", "car_13"},  {"C_070", "car_14", "car_14"}, {"car_1", "car_9", "car_9"},
      {"car_4", "car_10", "car_10"},  {"car_6", "car_11", "car_11"}, {"car_7", "car_12", "car_12"},
      {"car_15", "car_15", "car_15"},
  };
  nlohmann::ordered_json ids = nlohmann::ordered_json::array();
  Strings first, second;
  for (const Case& c : cases) {
    ids.push_back(c.stored);
    first.push_back(c.afterFirstLoad);
    second.push_back(c.afterSecondLoad);
  }
  nlohmann::ordered_json stored;
  stored["carData"]["carIds"] = ids;
  // Four entries are enough to keep the defaults from being appended, so the expected lists hold
  // nothing but migrated ids. With three, the four default cars would follow them.
  stored["carData"]["selectedCarIds"] =
      nlohmann::ordered_json::array({"C-220", "C-230", "C-210", "C_155"});
  stored["carData"]["selectedCarFreeMode"] = "C_150";
  testing::ProfileTest::StoreProfileText(stored.dump());

  ASSERT_TRUE(UserData::Load());
  EXPECT_EQ(Profile().carData.carIds, first);
  EXPECT_EQ(Profile().carData.selectedCarIds, (Strings{"car_1", "car_4", "car_6", "car_7"}));
  EXPECT_EQ(Profile().carData.selectedCarFreeMode, "C_150") << "the truck id is not migrated";
  // The save puts the half-migrated ids into the store. Without it the second load would read the
  // old ids again and repeat the first step.
  UserData::Save();

  ASSERT_TRUE(UserData::Load(true));
  EXPECT_EQ(Profile().carData.carIds, second);
  EXPECT_EQ(Profile().carData.selectedCarIds, (Strings{"car_9", "car_10", "car_11", "car_12"}));
  EXPECT_EQ(Profile().session, 2);
}

TEST_F(UserDataTest, ShortCarListsGetAllFourDefaultsAppended) {
  testing::ProfileTest::StoreProfileText(
      R"({"carData":{"carIds":["C_140"],"selectedCarIds":["car_13","car_2","car_14"]}})");
  ASSERT_TRUE(UserData::Load());
  // The single stored id C_140 migrates to car_9, and then all four defaults are appended without
  // looking for duplicates, so car_9 appears twice.
  EXPECT_EQ(Profile().carData.carIds, (Strings{"car_9", "car_9", "car_10", "car_11", "car_12"}));
  // Three stored ids are still below four, and the full set is added rather than the one missing
  // place: 3 + 4 = 7 entries.
  EXPECT_EQ(Profile().carData.selectedCarIds,
            (Strings{"car_13", "car_2", "car_14", "car_9", "car_10", "car_11", "car_12"}));
  EXPECT_EQ(Profile().carData.selectedCarFreeMode, "car_9");
}

// Active days are distinct UTC calendar dates, whatever the local time zone says.
TEST_F(UserDataTest, ActiveDaysCountDistinctUtcDates) {
  // Each row is one stored profile and one moment of loading. differentDay is checked apart from
  // the count, because an unreadable time can lift the count from 0 to 1 without a new day.
  struct Case {
    const char* lastActiveTime;
    const char* now;
    int localOffsetHours;
    int storedDayActive;
    int dayActive;
    bool differentDay;
  };
  // Dates decide, not elapsed time. Two seconds across midnight add a day, nearly 24 hours within
  // one date add none, and a gap of ten days adds 1 and not 10. For unreadable times the stored
  // count is kept but is at least 1: 0 becomes 1 and 5 stays 5.
  const Case cases[] = {
      {"2026-06-14T23:59:59Z", "2026-06-15T00:00:01Z", 0, 3, 4, true},
      {"2026-06-15T00:00:00Z", "2026-06-15T23:59:59Z", 0, 3, 3, false},
      {"2026-06-05T12:00:00Z", "2026-06-15T12:00:00Z", 0, 3, 4, true},
      // Local dates differ (UTC+9 is already the 16th), UTC dates do not.
      {"2026-06-15T01:00:00Z", "2026-06-15T20:00:00Z", 9, 3, 3, false},
      // Local dates agree (UTC-5 is still the 14th), UTC dates do not.
      {"2026-06-14T20:00:00Z", "2026-06-15T02:00:00Z", -5, 3, 4, true},
      {"2026-12-31T23:00:00.5Z", "2027-01-01T01:00:00Z", 0, 300, 301, true},
      // Older saves in the month/day/year form still count their day.
      {"06/14/2026 10:00:00", "2026-06-15T10:00:00Z", 0, 3, 4, true},
      {"06/15/2026 10:00:00", "2026-06-15T23:00:00Z", 0, 3, 3, false},
      {"6/5/2026 9:05", "2026-06-05T12:00:00Z", 0, 2, 2, false},
      // Text that does not parse counts as a first run: no extra day.
      {"", "2026-06-15T10:00:00Z", 0, 0, 1, false},
      {"6/14/2026 9:48:41 PM", "2026-06-15T10:00:00Z", 0, 0, 1, false},
      {"14.06.2026 21:48:41", "2026-06-15T10:00:00Z", 0, 5, 5, false},
      // Dates the clock cannot hold are unreadable too, not wrapped round to another day.
      {"2300-01-01T00:00:00Z", "2026-06-15T10:00:00Z", 0, 0, 1, false},
      {"1600-06-15T12:00:00Z", "2026-06-15T10:00:00Z", 0, 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lastActiveTime) + " -> " + c.now);
    nlohmann::ordered_json stored;
    stored["dayActive"] = c.storedDayActive;
    stored["lastActiveTime"] = c.lastActiveTime;
    testing::ProfileTest::StoreProfileText(stored.dump());
    // The offset is set for every row, including the zero ones, so the +9 or -5 of one row does
    // not leak into the next.
    engine::Time::simulatedClock()->SetLocalOffset(std::chrono::hours(c.localOffsetHours));
    SetNow(c.now);
    // From the second row on a profile is already held, so an unforced load would return false and
    // the row would go unread.
    ASSERT_TRUE(UserData::Load(true));
    EXPECT_EQ(Profile().dayActive, c.dayActive);
    EXPECT_EQ(Profile().isDifferentDayFromLastSession, c.differentDay);
  }
}

TEST_F(UserDataTest, SavingAndLoadingOnLaterDaysCountsEachDayOnce) {
  ASSERT_TRUE(UserData::Load());
  UserData::Save();
  for (const char* now : {"2026-06-15T18:00:00Z", "2026-06-16T08:00:00Z", "2026-06-16T09:00:00Z",
                          "2026-06-18T07:00:00Z"}) {
    SetNow(now);
    ASSERT_TRUE(UserData::Load(true));
    // Each save moves lastActiveTime and the counters forward. Without it every load would start
    // again from the first saved text, and both dayActive and session would end at 2.
    UserData::Save();
  }
  // The first load counts the 15th, the 16th adds one on its first load and none on its second,
  // and the 18th adds one more. The skipped 17th is not counted. Sessions rise on every load: 1 +
  // 4 = 5.
  EXPECT_EQ(Profile().dayActive, 3);
  EXPECT_EQ(Profile().session, 5);
}

TEST_F(UserDataTest, CountersAtTheIntLimitStayThere) {
  nlohmann::ordered_json stored;
  // One more than INT_MAX overflows a signed int, which is undefined behaviour in C++, so the
  // counters have to stop at the limit. The flag must still report the new day, although the count
  // can no longer show it.
  stored["session"] = INT_MAX;
  stored["dayActive"] = INT_MAX;
  stored["lastActiveTime"] = "2026-06-14T10:00:00Z";
  testing::ProfileTest::StoreProfileText(stored.dump());
  ASSERT_TRUE(UserData::Load());
  EXPECT_EQ(Profile().session, INT_MAX);
  EXPECT_EQ(Profile().dayActive, INT_MAX);
  EXPECT_TRUE(Profile().isDifferentDayFromLastSession);
}

TEST_F(UserDataTest, DeeplyNestedProfileIsKeptAsideAndANewOneStarts) {
  std::string deep = R"({"cash": 500, "carData": )";
  // The objects are never closed, so the text is 20001 levels deep and also cut short. A reader
  // that called itself once per level could run out of stack here; the load has to end in a logged
  // error and a new profile.
  for (int i = 0; i < 20000; ++i) deep += R"({"carIds": )";
  testing::ProfileTest::StoreProfileText(deep);
  ASSERT_TRUE(UserData::Load());
  EXPECT_EQ(Profile().cash, 0);
  EXPECT_EQ(Profile().session, 1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "not valid JSON"));
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetString(UserData::kUnreadableUserDataKey), deep);
}

TEST_F(UserDataTest, AnOverlongListIsCutAndTheRestOfTheProfileKept) {
  // About 5 MB of empty records in one list.
  std::string text = R"({"cash": 500, "carData": {"carCustomizeKeepers": [{})";
  // One record is already in the text, so the list has 1,700,001 entries. The keys placed after
  // it, carIds and levelRamp, show that reading goes on correctly behind the cut.
  for (int i = 0; i < 1700000; ++i) text += ",{}";
  text += R"(], "carIds": ["car_1", "car_2", "car_3", "car_4"]}, "levelRamp": 6})";
  testing::ProfileTest::StoreProfileText(text);
  engine::Log::ClearCaptured();
  ASSERT_TRUE(UserData::Load());
  EXPECT_EQ(Profile().carData.carCustomizeKeepers.size(), UserData::kMaxListLength);
  EXPECT_EQ(Profile().cash, 500);
  EXPECT_EQ(Profile().levelRamp, 6);
  // car_1 and car_4 move on to car_9 and car_10, while car_2 and car_3 have no successor: the
  // usual migration still runs on a profile with a cut list.
  EXPECT_EQ(Profile().carData.carIds, (Strings{"car_9", "car_2", "car_3", "car_10"}));
  // One message for the whole list, not one per dropped record.
  EXPECT_EQ(engine::Log::Count("cut to that length (carData.carCustomizeKeepers)"), 1);
  EXPECT_FALSE(Prefs::HasKey(UserData::kUnreadableUserDataKey));
}

// Loads a profile before each test and counts change events. The base setup has to come first, and
// teardown undoes the steps in reverse.
class UserDataResourceTest : public UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    ASSERT_TRUE(UserData::Load());
    token = UserData::onChangeResource.Add([this] { ++raised; });
  }
  void TearDown() override {
    // onChangeResource is static and outlives the fixture, while the listener holds this. Left in
    // place, it would write to a destroyed object on the next change.
    UserData::onChangeResource.Remove(token);
    UserDataTest::TearDown();
  }
  int raised = 0;
  int token = 0;
};

TEST_F(UserDataResourceTest, AddRaisesTheChangeEventAndAcceptsAnyAmount) {
  // A value that is neither Cash nor Diamond. Adding or spending it changes no balance but still
  // raises the event once.
  const auto kInvalid = static_cast<ResourceType>(5);
  struct Case {
    ResourceType type;
    int cash, diamond;
    int amount;
    bool spend;
    int cashAfter, diamondAfter;
  };
  // Balances have no floor at zero: 30 cash minus 40 gives -10. At the edges the result is
  // clamped. Spending INT_MIN from 0 would give 2147483648, one above INT_MAX, so it stops at
  // INT_MAX. Negating the amount first would itself overflow.
  const Case cases[] = {
      {ResourceType::Cash, 30, 7, -50, false, -20, 7},
      {ResourceType::Diamond, 30, 7, 5, false, 30, 12},
      {ResourceType::Cash, 30, 7, 40, true, -10, 7},
      {ResourceType::Diamond, 30, 7, 7, true, 30, 0},
      {kInvalid, 30, 7, 100, false, 30, 7},
      {kInvalid, 30, 7, 100, true, 30, 7},
      // The int does not wrap round.
      {ResourceType::Cash, INT_MAX - 1, 0, 10, false, INT_MAX, 0},
      {ResourceType::Cash, 0, 0, INT_MIN, true, INT_MAX, 0},
      {ResourceType::Diamond, 0, INT_MIN + 1, 10, true, 0, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " amount "
                                      << c.amount << (c.spend ? " spent" : " added"));
    Profile().cash = c.cash;
    Profile().diamond = c.diamond;
    raised = 0;
    if (c.spend)
      UserData::SpendResource(c.type, c.amount);
    else
      UserData::AddResource(c.type, c.amount);
    EXPECT_EQ(Profile().cash, c.cashAfter);
    EXPECT_EQ(Profile().diamond, c.diamondAfter);
    EXPECT_EQ(raised, 1);
  }
  EXPECT_FALSE(Prefs::HasKey(UserData::kUserDataKey)) << "changing currency saves nothing";
}

TEST_F(UserDataResourceTest, GetAndSetGoByTypeAndRaiseNothing) {
  const auto kInvalid = static_cast<ResourceType>(5);
  UserData::SetResource(ResourceType::Cash, 12);
  UserData::SetResource(ResourceType::Diamond, 3);
  UserData::SetResource(kInvalid, 99);
  EXPECT_EQ(UserData::GetResource(ResourceType::Cash), 12);
  EXPECT_EQ(UserData::GetResource(ResourceType::Diamond), 3);
  // An unknown type reads as 0, and the 99 written before has gone nowhere.
  EXPECT_EQ(UserData::GetResource(kInvalid), 0);
  EXPECT_EQ(raised, 0);
}

TEST_F(UserDataTest, IsFirstLevelUntilACourseLevelIsDone) {
  ASSERT_TRUE(UserData::Load());
  Profile().levelRace = 9;
  EXPECT_TRUE(Profile().IsFirstLevel()) << "race levels do not count";
  // The other levels are still 1, so this single step is what ends the first-level state.
  Profile().levelFree = 2;
  EXPECT_FALSE(Profile().IsFirstLevel());
}

}  // namespace
}  // namespace tervane
