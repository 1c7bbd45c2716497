/*
 * Checks how SDK settings are read from JSON files: keys, the advert policy and a second file of
 * remote values. The tests write small files into the fixture's data directory, load them and look
 * at the resulting struct. A file that cannot be used has to end in settings that serve no
 * adverts, with a single log line. The last test loads the game's real settings from the source
 * tree.
 */
#include "platform/sdk/sdk_settings.h"

#include <fstream>

#include "platform/core/log.h"
#include "sdk_fixture.h"

namespace engine::sdk::test {
namespace {

class SdkSettingsFile : public SdkTest {
 protected:
  // Replaces a file of the same name. The stream is a temporary, so the text is flushed and the
  // file closed before the path is returned.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    auto file = dataDir_ / name;
    std::ofstream(file) << text;
    return file;
  }
};

TEST_F(SdkSettingsFile, ReadsKeysPolicyAndTheRemoteValuesBesideIt) {
  // The settings name this file without a directory, so it is looked for beside them.
  Write("remote.json", R"({"interstitialAds_Interval": 45, "levelRateData": "2|4"})");
  auto file = Write("settings.json", R"({
    "application": {"identifier": "com.example.game"},
    "keys": {"bannerAdUnitId": "0123456789abcdef", "tokens": {"session_1": "abc123"}},
    "remoteValuesFile": "remote.json",
    "policy": {"adverts": {"rewarded": {"fillRate": 0.5, "revenue": 0.02}},
               "consent": {"required": true, "granted": false},
               "remoteConfig": {"fetch": "throttled"}}
  })");
  SdkSettings s = SdkSettings::Load(file);
  EXPECT_TRUE(s.fromFile);
  EXPECT_EQ(s.applicationIdentifier, "com.example.game");
  EXPECT_EQ(s.Key("bannerAdUnitId"), "0123456789abcdef");
  // Nested keys are reached by a dotted path, here tokens and then session_1.
  EXPECT_EQ(s.Key("tokens.session_1"), "abc123");
  EXPECT_EQ(s.Key("missing"), "");
  EXPECT_DOUBLE_EQ(s.policy.rewarded.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(s.policy.rewarded.revenue, 0.02);
  EXPECT_DOUBLE_EQ(s.policy.interstitial.fillRate, 0);  // not named: the default
  EXPECT_TRUE(s.policy.consentRequired);
  EXPECT_FALSE(s.policy.consentGranted);
  EXPECT_EQ(s.policy.fetchResult, "throttled");
  EXPECT_EQ(s.policy.remoteValues["interstitialAds_Interval"], 45);
}

// One wrong value spoils the whole file: a numeric key or a fill rate given as text leaves no keys
// and zero fill rates, just as a missing file does.
TEST_F(SdkSettingsFile, BadFilesGiveNoAdvertsAndOneLogLine) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
  } cases[] = {
      {"missing", nullptr},
      {"not json", "{ keys: "},
      {"not an object", "[1, 2]"},
      {"key not text", R"({"keys": {"bannerAdUnitId": 12}})"},
      {"fill rate not a number", R"({"policy": {"adverts": {"banner": {"fillRate": "all"}}}})"},
  };
  for (const auto& c : cases) {
    auto file = dataDir_ / "bad.json";
    // Removes what the case before wrote, so the "missing" case and any other start from a clean
    // path.
    std::filesystem::remove(file);
    if (c.text) Write("bad.json", c.text);
    // Cleared for each case, since the count of one line below is per load.
    Log::ClearCaptured();
    SdkSettings s = SdkSettings::Load(file);
    EXPECT_FALSE(s.fromFile) << c.name;
    EXPECT_TRUE(s.keys.empty()) << c.name;
    EXPECT_EQ(s.policy.interstitial.fillRate, 0) << c.name;
    EXPECT_EQ(s.policy.appOpen.fillRate, 0) << c.name;
    EXPECT_EQ(Log::Captured().size(), 1u) << c.name;
    EXPECT_TRUE(Log::Contains("no adverts will be served")) << c.name;
  }
}

TEST_F(SdkSettingsFile, TheGamesOwnSettingsParse) {
  SdkSettings s = SdkSettings::Load(std::filesystem::path(TERVANE_SOURCE_DIR) / "content" / "sdk" /
                                    "sdk_settings.json");
  // Stops here if the file did not load, as the checks below would then only repeat that failure.
  ASSERT_TRUE(s.fromFile);
  EXPECT_EQ(s.Key("mediationSdkKey").size(), 86u);
  EXPECT_EQ(s.Key("interstitialAdUnitId").size(), 16u);
  EXPECT_EQ(s.Key("attributionTokens.level_finish_13").size(), 6u);
  EXPECT_GT(s.policy.interstitial.fillRate, 0);
  EXPECT_EQ(s.policy.remoteValues.size(), 16u);
}

}  // namespace
}  // namespace engine::sdk::test
