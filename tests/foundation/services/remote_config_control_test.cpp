/*
 * Checks the remote settings, static fields of RemoteConfigControl that are filled from built-in
 * defaults, from a cache in Prefs and from a fetched answer. LoadCachedData lays the cache over
 * the fields and parses the list texts; Initialize then registers the current values as defaults
 * and starts a fetch. The fetch stays open until a test resolves it through the simulated SDK, so
 * each test chooses its outcome and moment. The journal records the SDK calls in order, and the
 * captured log shows what was reported. Since the fields are static, the tests expect to begin
 * with the built-in values.
 */
#include "foundation/services/remote_config_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/sdk/simulated_analytics.h"
#include "platform/store/format.h"
#include "tests/foundation/services/services_fixture.h"

namespace tervane {
namespace {

using engine::Prefs;
using engine::sdk::Journal;
using engine::sdk::Sdk;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using RC = RemoteConfigControl;

class RemoteSettingsTest : public testing::ServicesTest {
 protected:
  // Takes all captured lines in order, so an exact comparison also fails on an unexpected extra
  // line. Tests that care about one step clear the capture just before it.
  static std::vector<std::string> AllLines() {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::Captured()) out.push_back(line.text);
    return out;
  }
  // A value for every key that differs from its default.
  static nlohmann::json ServedValues() {
    return {{"interstitialAds_Interval", 45},
            {"taichi_Threshold", 0.25},
            {"levelRateData", "2|4|6"},
            {"tutorialEnabled", true},
            {"forcePlayFirstSession", true},
            {"forceBackHomeFromFirstSession", true},
            {"minRatingScore", 5},
            {"enableSkyboxStartLevel", 2},
            {"levelShowCarOffer", "7"},
            {"trackLevelToUnlockGTMode", 11},
            {"trackLevelToUnlockFreeMode", 6},
            {"trackLevelToUnlockRaceMode", 16},
            {"tutorialMode", 1},
            {"lvSuggestNitros", 4},
            {"nitroSuggestionGap", 5},
            {"ID_Kestrel_Bidding", "unit-a|unit-b"}};
  }
  static void ExpectServedValuesInFields() {
    EXPECT_EQ(RC::interstitialAds_Interval, 45);
    EXPECT_FLOAT_EQ(RC::taichi_Threshold, 0.25f);
    EXPECT_EQ(RC::levelRateData, "2|4|6");
    EXPECT_TRUE(RC::tutorialEnabled);
    EXPECT_TRUE(RC::forcePlayFirstSession);
    EXPECT_TRUE(RC::forceBackHomeFromFirstSession);
    EXPECT_EQ(RC::minRatingScore, 5);
    EXPECT_EQ(RC::enableSkyboxStartLevel, 2);
    EXPECT_EQ(RC::levelShowCarOffer, "7");
    EXPECT_EQ(RC::trackLevelToUnlockGTMode, 11);
    EXPECT_EQ(RC::trackLevelToUnlockFreeMode, 6);
    EXPECT_EQ(RC::trackLevelToUnlockRaceMode, 16);
    EXPECT_EQ(RC::tutorialMode, 1);
    EXPECT_EQ(RC::lvSuggestNitros, 4);
    EXPECT_EQ(RC::nitroSuggestionGap, 5);
    // The key of this setting is spelled differently from the field. The server and the cache know
    // the key, so renaming the field must leave the key alone.
    EXPECT_EQ(RC::ID_Direct_Bidding, "unit-a|unit-b");
    // The three lists are derived from the text fields. Checking them shows that the parse ran
    // after the new texts had arrived.
    EXPECT_THAT(RC::rateLevels, ElementsAre(2, 4, 6));
    EXPECT_THAT(RC::showCarOfferLevels, ElementsAre(7));
    EXPECT_THAT(RC::IdsDirectBidding, ElementsAre("unit-a", "unit-b"));
  }
};

TEST_F(RemoteSettingsTest, BuiltInDefaultsHoldUntilACacheLoadParsesTheDefaultLists) {
  EXPECT_EQ(RC::interstitialAds_Interval, 30);
  EXPECT_FLOAT_EQ(RC::taichi_Threshold, 0.01f);
  EXPECT_EQ(RC::minRatingScore, 4);
  EXPECT_EQ(RC::trackLevelToUnlockGTMode, 10);
  EXPECT_EQ(RC::trackLevelToUnlockFreeMode, 5);
  EXPECT_EQ(RC::trackLevelToUnlockRaceMode, 15);
  EXPECT_EQ(RC::enableSkyboxStartLevel, 1);
  EXPECT_FALSE(RC::forcePlayFirstSession);
  EXPECT_THAT(RC::rateLevels, IsEmpty()) << "no parse has run";
  EXPECT_THAT(RC::showCarOfferLevels, IsEmpty());

  // Nothing is stored, so the fields stay as they are, but the parse still runs and turns the
  // default text 3|8|15 into its list.
  RC::LoadCachedData();  // an empty store
  EXPECT_EQ(RC::interstitialAds_Interval, 30);
  EXPECT_EQ(RC::levelRateData, "3|8|15");
  EXPECT_THAT(RC::rateLevels, ElementsAre(3, 8, 15));
  EXPECT_THAT(RC::showCarOfferLevels, ElementsAre(2, 10));
  EXPECT_THAT(RC::IdsDirectBidding, IsEmpty());
  EXPECT_FALSE(Prefs::HasKey(RC::kInterstitialAdsIntervalKey)) << "a cache load writes nothing";
}

TEST_F(RemoteSettingsTest, TheCacheKeepsEveryValueUnderItsKeyWithItsStoredType) {
  RC::interstitialAds_Interval = 12;
  RC::taichi_Threshold = 0.5f;
  RC::levelRateData = "1|2";
  RC::tutorialEnabled = true;
  RC::forceBackHomeFromFirstSession = true;
  RC::ID_Direct_Bidding = "x|y";
  RC::SaveData();
  EXPECT_EQ(Prefs::GetInt("interstitialAds_Interval"), 12);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("taichi_Threshold"), 0.5f);
  EXPECT_EQ(Prefs::GetString("levelRateData"), "1|2");
  EXPECT_EQ(Prefs::GetInt("tutorialEnabled", -1), 1) << "bools are stored as the ints 1 and 0";
  // The fallback of -1 tells a stored 0 from a missing key, which would otherwise both read as 0.
  EXPECT_EQ(Prefs::GetInt("forcePlayFirstSession", -1), 0);
  EXPECT_EQ(Prefs::GetString("ID_Kestrel_Bidding"), "x|y");
  // Reload below reads the store from disk again, so the values have to be flushed before it.
  ASSERT_TRUE(Prefs::Save());

  // The next process starts from the built-in defaults and reads the cache back.
  RC::interstitialAds_Interval = 30;
  // The fields are static and would keep the saved values. Putting them back makes sure that what
  // is checked afterwards came from the cache.
  RC::taichi_Threshold = 0.01f;
  RC::levelRateData = "3|8|15";
  RC::tutorialEnabled = false;
  RC::forceBackHomeFromFirstSession = false;
  RC::ID_Direct_Bidding.clear();
  Prefs::Reload();
  RC::LoadCachedData();
  EXPECT_EQ(RC::interstitialAds_Interval, 12);
  EXPECT_FLOAT_EQ(RC::taichi_Threshold, 0.5f);
  EXPECT_THAT(RC::rateLevels, ElementsAre(1, 2));
  EXPECT_TRUE(RC::tutorialEnabled);
  EXPECT_TRUE(RC::forceBackHomeFromFirstSession);
  EXPECT_FALSE(RC::forcePlayFirstSession);
  EXPECT_THAT(RC::IdsDirectBidding, ElementsAre("x", "y"));
}

TEST_F(RemoteSettingsTest, AStoredBoolIsTrueOnlyForOne) {
  struct Case {
    int stored;
    bool expected;
  };
  // The stored int is compared with 1 and not merely tested for non-zero, so 2 and -1 read as
  // false.
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    // Starting from the opposite value means that a load which leaves the field untouched fails
    // the check.
    RC::tutorialEnabled = !c.expected;
    Prefs::SetInt(RC::kTutorialEnabledKey, c.stored);
    RC::LoadCachedData();
    EXPECT_EQ(RC::tutorialEnabled, c.expected) << "stored " << c.stored;
  }
  // Absent, or stored as another type: the field keeps its value.
  Prefs::DeleteKey(RC::kTutorialEnabledKey);
  // True is not the built-in value, so the check below tells keeping the field from resetting it.
  RC::tutorialEnabled = true;
  RC::LoadCachedData();
  EXPECT_TRUE(RC::tutorialEnabled);
  // A string under an int key is not converted: the score stays 4 and does not become 7.
  Prefs::SetString(RC::kMinRatingScoreKey, "7");
  RC::LoadCachedData();
  EXPECT_EQ(RC::minRatingScore, 4);
}

TEST_F(RemoteSettingsTest, LevelListsParseIntegersAndFallBackToTheirDefaultsOnABadPiece) {
  struct Case {
    const char* text;
    std::vector<int> rate;   // parsed from levelRateData (fallback 3, 8, 15)
    std::vector<int> offer;  // the same text as levelShowCarOffer (fallback 2, 10)
  };
  // One bad piece rejects the whole list: 3|x|15 gives the default list, not 3 and 15. Blanks
  // around a number and a leading plus are accepted, while an empty piece, a fraction, a comma or
  // a number too large for an int is not.
  const Case cases[] = {
      {"3|8|15", {3, 8, 15}, {3, 8, 15}}, {" 4 | 9 |+16 ", {4, 9, 16}, {4, 9, 16}},
      {"-2|7", {-2, 7}, {-2, 7}},         {"5", {5}, {5}},
      {"3|x|15", {3, 8, 15}, {2, 10}},    {"3||15", {3, 8, 15}, {2, 10}},
      {"3|8|", {3, 8, 15}, {2, 10}},      {"", {3, 8, 15}, {2, 10}},
      {"   ", {3, 8, 15}, {2, 10}},       {"1.5|2", {3, 8, 15}, {2, 10}},
      {"3,8", {3, 8, 15}, {2, 10}},       {"99999999999", {3, 8, 15}, {2, 10}},
  };
  for (const Case& c : cases) {
    // The same text goes into both settings because their fallbacks differ. For 3|8|15 the rate
    // list alone could not tell a parse from a fallback; the offer list can, since its fallback is
    // 2, 10.
    RC::levelRateData = c.text;
    RC::levelShowCarOffer = c.text;
    RC::ParseData();
    EXPECT_EQ(RC::rateLevels, c.rate) << '"' << c.text << '"';
    EXPECT_EQ(RC::showCarOfferLevels, c.offer) << '"' << c.text << '"';
  }
}

TEST_F(RemoteSettingsTest, ABadRateListStillLetsTheCarOfferListParse) {
  // 99 is neither the fallback nor in the new text, so a parse that stopped at the bad rate list
  // would leave it visible.
  RC::showCarOfferLevels = {99};
  RC::levelRateData = "3|oops";
  RC::levelShowCarOffer = "4|12";
  RC::ParseData();
  EXPECT_THAT(RC::rateLevels, ElementsAre(3, 8, 15));
  EXPECT_THAT(RC::showCarOfferLevels, ElementsAre(4, 12));
}

TEST_F(RemoteSettingsTest, BiddingIdsLoseTheirBlanksAndKeepEmptyPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> ids;
  };
  // Blanks are removed inside an id as well as around it, so " u 1 " becomes u1. Empty pieces keep
  // their place, unlike in the level lists, where one spoils the whole text: "a | b|" yields three
  // entries, the last one empty.
  const Case cases[] = {
      {"", {}},          {"a | b|", {"a", "b", ""}}, {"unit-1|unit-2", {"unit-1", "unit-2"}},
      {" u 1 ", {"u1"}}, {"||", {"", "", ""}},
  };
  for (const Case& c : cases) {
    // The parse has to replace the list. If it appended, the stale entry would remain in front.
    RC::IdsDirectBidding = {"stale"};
    RC::ID_Direct_Bidding = c.text;
    RC::ParseDataDirectBidding();
    EXPECT_EQ(RC::IdsDirectBidding, c.ids) << '"' << c.text << '"';
  }
}

TEST_F(RemoteSettingsTest, InitializeRegistersTheCurrentValuesAsDefaultsAndFetchesAtOnce) {
  Prefs::SetInt(RC::kMinRatingScoreKey, 3);
  // The cache has to be loaded before Initialize, which registers whatever the fields hold at that
  // moment. The cached 3 would otherwise lose to the built-in 4.
  RC::LoadCachedData();
  RC::Instance()->Initialize();
  EXPECT_THAT(AllLines(), ElementsAre(RC::kConfiguredText, RC::kFetchingText));
  auto defaults = Journal::Last("remote_config", "SetDefaults").args["defaults"];
  EXPECT_EQ(defaults.size(), RC::Settings().size());
  EXPECT_EQ(defaults["minRatingScore"], 3) << "the cached value, not the built-in one";
  // This compares doubles exactly. The float 0.01f widened to double is about 0.0099999998 and
  // would not match, so the setting has to be registered as the decimal 0.01.
  EXPECT_EQ(defaults["taichi_Threshold"], 0.01);
  EXPECT_EQ(defaults["levelRateData"], "3|8|15");
  EXPECT_EQ(defaults["tutorialEnabled"], false);
  EXPECT_EQ(defaults["ID_Kestrel_Bidding"], "");
  // With an expiration of 0 seconds, no earlier answer counts as fresh enough to skip the request.
  EXPECT_EQ(Journal::Last("remote_config", "Fetch").args["cacheExpirationSeconds"], 0);
  EXPECT_THAT(Journal::Calls("remote_config"), ElementsAre("SetDefaults", "Fetch"));
}

TEST_F(RemoteSettingsTest, ASuccessfulFetchServesThisProcessAndCachesEveryKeyForTheNext) {
  RemoteConfigControl* control = RC::Instance();
  int done = 0;
  // The callback is set before Initialize, because that call already starts the fetch.
  control->OnFetchDone = [&] { ++done; };
  control->Initialize();
  // Drops the two lines logged by Initialize, so the comparison below sees just what the answer
  // caused.
  engine::Log::ClearCaptured();
  ASSERT_TRUE(Sdk::simulatedRemoteConfig().ResolveFetchSucceeded(ServedValues()));

  // The time is read after the fetch has been resolved, since the log line quotes the fetch time
  // of this answer.
  std::string fetchTime = engine::FormatIso8601Utc(Sdk::remoteConfig().info().fetchTime);
  EXPECT_THAT(AllLines(),
              ElementsAre(RC::kFetchCompletedText,
                          "Remote data loaded and ready (last fetch time " + fetchTime + ")."));
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(control->isDataFetched);
  // The values were read after their activation: they are in force now, not a process later.
  EXPECT_THAT(Journal::Calls("remote_config"),
              ElementsAre("SetDefaults", "Fetch", "OnFetched", "Activate"));
  ExpectServedValuesInFields();

  // Every key was cached with its own value; a new process reads them back.
  RC::interstitialAds_Interval = 30;
  RC::levelRateData = "3|8|15";
  RC::rateLevels.clear();
  RC::LoadCachedData();
  ExpectServedValuesInFields();
  EXPECT_EQ(Prefs::GetInt("forcePlayFirstSession"), 1);
  EXPECT_EQ(Prefs::GetInt("tutorialMode"), 1);
}

TEST_F(RemoteSettingsTest, KeysTheServerLeavesOutKeepTheRegisteredValues) {
  Prefs::SetInt(RC::kLvSuggestNitrosKey, 9);
  RC::LoadCachedData();
  RemoteConfigControl* control = RC::Instance();
  control->Initialize();
  // The answer names a single key. The 9 went from the cache into the field and was registered as
  // the default by Initialize, so it has to come through the activation unchanged.
  ASSERT_TRUE(Sdk::simulatedRemoteConfig().ResolveFetchSucceeded({{"minRatingScore", 2}}));
  EXPECT_EQ(RC::minRatingScore, 2);
  EXPECT_EQ(RC::lvSuggestNitros, 9);
  EXPECT_EQ(RC::interstitialAds_Interval, 30);
  EXPECT_THAT(RC::rateLevels, ElementsAre(3, 8, 15));
}

TEST_F(RemoteSettingsTest, AFetchThatDoesNotSucceedLogsWhyAndLeavesTheCachedValues) {
  using Instant = std::chrono::system_clock::time_point;
  const Instant until = engine::Time::UtcNow() + std::chrono::hours(2);
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. The instant is
    // passed in for the throttled case, and the other two ignore it.
    bool (*resolve)(Instant);
    std::vector<std::string> lines;
  };
  const std::string throttled = RC::kFetchThrottledText + engine::FormatIso8601Utc(until);
  // Each outcome logs two lines, first how the request ended and then the state it left behind.
  // Throttled and failed requests share the first line and differ in the second.
  const Case cases[] = {
      {"throttled",
       [](Instant t) { return Sdk::simulatedRemoteConfig().ResolveFetchThrottled(t); },
       {RC::kFetchErrorText, throttled}},
      {"failed",
       [](Instant) { return Sdk::simulatedRemoteConfig().ResolveFetchFailed("offline"); },
       {RC::kFetchErrorText, RC::kFetchFailedText}},
      {"cancelled",
       [](Instant) { return Sdk::simulatedRemoteConfig().ResolveFetchCancelled(); },
       {RC::kFetchCanceledText, RC::kFetchPendingText}},
  };
  // The cached 20 differs from the built-in 30, so the check in the loop can tell keeping the
  // cached value from falling back to the default.
  Prefs::SetInt(RC::kInterstitialAdsIntervalKey, 20);
  RC::LoadCachedData();
  RemoteConfigControl* control = RC::Instance();
  int done = 0;
  control->OnFetchDone = [&] { ++done; };
  control->Initialize();
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Initialize has already started the fetch for the first case. Each resolve ends one fetch, so
    // every later case has to start its own.
    if (!first) control->FetchDataAsync();
    first = false;
    // Cleared after the fetch has begun, because starting it logs a line that is not part of the
    // outcome.
    engine::Log::ClearCaptured();
    ASSERT_TRUE(c.resolve(until));
    EXPECT_EQ(AllLines(), c.lines);
    EXPECT_EQ(RC::interstitialAds_Interval, 20);
    EXPECT_THAT(RC::rateLevels, ElementsAre(3, 8, 15));
    EXPECT_FALSE(control->isDataFetched);
  }
  EXPECT_EQ(done, 3) << "the fetch-done action runs after every outcome";
  EXPECT_THAT(Journal::Calls("remote_config"), Not(Contains("Activate")));
}

TEST_F(RemoteSettingsTest, AnAnswerForADestroyedServiceIsDropped) {
  RemoteConfigControl* control = RC::Instance();
  control->Initialize();
  // The fetch is still open here, and its answer arrives when the service is gone. From this point
  // control must not be used, so the checks go through the static field and the store.
  engine::DestroyImmediate(control->gameObject());
  ASSERT_TRUE(Sdk::simulatedRemoteConfig().ResolveFetchSucceeded(ServedValues()));
  EXPECT_EQ(RC::interstitialAds_Interval, 30);
  EXPECT_FALSE(Prefs::HasKey(RC::kInterstitialAdsIntervalKey));
}

}  // namespace
}  // namespace tervane
