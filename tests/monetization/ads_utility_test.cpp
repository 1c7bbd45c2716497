/*
 * Checks how adverts are requested and how their outcome returns to the caller, with a simulated
 * mediation service in place of a real one. A test makes an advert ready if it needs one, shows it
 * with callbacks that write to a log, and then plays the service's answers by hand: displayed,
 * reward received, hidden or failed. The callback log shows what the caller was told, while the
 * SDK journal shows which requests reached the service. Both are compared in full, so an extra or
 * missing call fails as well. The placement strings and the banner switch are static, shared by
 * all callers.
 */
#include "monetization/ads_utility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetization/ad_manager.h"
#include "monetization/ad_placements.h"
#include "platform/core/core.h"
#include "platform/sdk/journal.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk/simulated_mediation.h"

namespace tervane {
namespace {

using engine::Engine;
using engine::sdk::Journal;
using engine::sdk::Sdk;
using ::testing::ElementsAre;

constexpr const char* kInter = "inter-unit-0001";
constexpr const char* kReward = "reward-unit-0002";
constexpr const char* kBanner = "banner-unit-0003";

// The engine and the SDK are started for each test, in that order, and stopped in the same order
// afterwards.
class AdsUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::StartCapture();
    Engine::Init();
    engine::sdk::SdkSettings s;
    // The unit ids are supplied under the keys that AdManager names, so the simulated service and
    // the code under test speak of the same units.
    s.keys[AdManager::kInterstitialUnitKey] = kInter;
    s.keys[AdManager::kRewardedUnitKey] = kReward;
    s.keys[AdManager::kBannerUnitKey] = kBanner;
    Sdk::Start(s);
    // The journal is cleared after the SDK has started, so start-up entries do not appear in the
    // expected lists.
    Journal::Clear();
    // The last placements are static strings. Emptying them makes sure that a value read later was
    // written by this test.
    AdsUtility::forceAdPosition.clear();
    AdsUtility::rewardedAdPosition.clear();
  }
  void TearDown() override {
    Engine::Shutdown();
    Sdk::Stop();
    Journal::Clear();
  }

  static engine::sdk::SimulatedMediation& sim() { return Sdk::simulatedMediation(); }
  // The mediation service is up and has an advert of this unit ready.
  static void Ready(bool rewarded) {
    // Some tests call this once per case, so the service is initialised only the first time and
    // later calls just load another advert.
    if (!sim().IsInitialized()) {
      sim().Initialize();
      ASSERT_TRUE(sim().CompleteInitialize());
    }
    const char* unit = rewarded ? kReward : kInter;
    if (rewarded)
      sim().LoadRewardedAd(unit);
    else
      sim().LoadInterstitial(unit);
    ASSERT_TRUE(sim().ResolveLoaded(unit));
    // Drops the set-up entries, so that Shows lists only what was requested after the advert
    // became ready.
    Journal::Clear();
  }
  // "call:placement" for each show request the service was given, refused ones marked.
  static std::vector<std::string> Shows() {
    std::vector<std::string> out;
    for (auto& e : Journal::Entries("ads")) {
      // Other advert calls share this journal, so everything except the two show requests is
      // skipped.
      if (e.call != "ShowInterstitial" && e.call != "ShowRewardedAd") continue;
      std::string row = e.call + ":" + e.args.value("placement", std::string());
      // Only the presence of the "refused" entry counts; its value is not read.
      if (e.args.contains("refused")) row += " refused";
      out.push_back(row);
    }
    return out;
  }

  std::vector<std::string> log;
  // The returned action keeps its own copy of the text but points back to the fixture, so it must
  // run while the test object is alive.
  AdsUtility::Action Note(std::string what) {
    return [this, what] { log.push_back(what); };
  }
};

// With no advert there is nothing to wait for, so the close action has to run inside the call.
// Game flow that continues from that action would otherwise stop.
TEST_F(AdsUtilityTest, InterstitialWithNothingLoadedClosesBeforeReturningAndIsOnRecord) {
  AdsUtility::ShowInterstitial(AdPlacement::kContinue, Note("closed"));
  EXPECT_THAT(log, ElementsAre("closed"));
  EXPECT_EQ(AdsUtility::forceAdPosition, "continue");
  // The request is passed on to the service even though nothing is loaded, so the refused attempt
  // is recorded with its placement.
  EXPECT_THAT(Shows(), ElementsAre("ShowInterstitial:continue refused"));

  // An empty close action is allowed.
  AdsUtility::ShowInterstitial(AdPlacement::kReset, {});
  EXPECT_THAT(Shows(),
              ElementsAre("ShowInterstitial:continue refused", "ShowInterstitial:reset refused"));
}

// However the advert ends, its close action runs once, and only at that end.
TEST_F(AdsUtilityTest, ShownInterstitialClosesOnceAtItsEnd) {
  // Two endings are played: an advert that is displayed and then hidden, and one that fails before
  // it was ever displayed.
  struct Case {
    const char* name;
    bool displayFirst;
    bool fails;
  };
  for (const Case& c : {Case{"dismissed", true, false}, Case{"failed to display", false, true}}) {
    SCOPED_TRACE(c.name);
    // The log belongs to the fixture and outlives a case, so it is emptied before the next one.
    log.clear();
    Ready(false);
    AdsUtility::ShowInterstitial(AdPlacement::kExitShop, Note("closed"));
    EXPECT_TRUE(log.empty());
    EXPECT_THAT(Shows(), ElementsAre("ShowInterstitial:exit_shop"));
    if (c.displayFirst) {
      ASSERT_TRUE(sim().ResolveDisplayed(kInter));
    }
    // Being displayed is not an end, so the close action must still be waiting here.
    EXPECT_TRUE(log.empty());
    if (c.fails) {
      ASSERT_TRUE(sim().ResolveDisplayFailed(kInter, "decoder"));
    } else {
      ASSERT_TRUE(sim().ResolveHidden(kInter));
    }
    EXPECT_THAT(log, ElementsAre("closed"));
    // An extra second of engine time would bring out a delayed second close.
    Engine::RunSeconds(1);
    EXPECT_THAT(log, ElementsAre("closed"));
  }
}

TEST_F(AdsUtilityTest, SecondInterstitialWhileOneIsUpClosesAtOnceAndLeavesTheFirstItsClose) {
  Ready(false);
  AdsUtility::ShowInterstitial(AdPlacement::kWasted, Note("first"));
  AdsUtility::ShowInterstitial(AdPlacement::kNextCharacter, Note("second"));
  EXPECT_THAT(log, ElementsAre("second"));
  // Only the first request is in the journal. The second was turned away before it reached the
  // service, unlike a request made with nothing loaded, which is recorded as refused.
  EXPECT_THAT(Shows(), ElementsAre("ShowInterstitial:wasted"));
  ASSERT_TRUE(sim().ResolveDisplayed(kInter));
  ASSERT_TRUE(sim().ResolveHidden(kInter));
  EXPECT_THAT(log, ElementsAre("second", "first"));

  // The gate is open again: the next request reaches the service.
  AdsUtility::ShowInterstitial(AdPlacement::kReplay, Note("third"));
  // The one loaded advert has been used, so the third request is refused and closes at once. Its
  // journal row shows that it was no longer held back by the first.
  EXPECT_THAT(log, ElementsAre("second", "first", "third"));
  EXPECT_THAT(Shows(), ElementsAre("ShowInterstitial:wasted", "ShowInterstitial:replay refused"));
}

// A close action that asks for the next advert gets its own close, not a lost one.
TEST_F(AdsUtilityTest, CloseActionMayAskForTheNextInterstitial) {
  Ready(false);
  // The inner request is made while the first close action is still running. No advert is left, so
  // "second" is logged before the outer action returns, after "first".
  AdsUtility::ShowInterstitial(AdPlacement::kContinue, [this] {
    log.push_back("first");
    AdsUtility::ShowInterstitial(AdPlacement::kReset, Note("second"));
  });
  ASSERT_TRUE(sim().ResolveDisplayed(kInter));
  ASSERT_TRUE(sim().ResolveHidden(kInter));
  EXPECT_THAT(log, ElementsAre("first", "second"));
}

TEST_F(AdsUtilityTest, RewardedWithNothingLoadedFailsAtOnceAndNeverSucceeds) {
  AdsUtility::ShowRewarded(AdPlacement::kUnlockCar, Note("succeeded"), Note("failed"));
  EXPECT_THAT(log, ElementsAre("failed"));
  EXPECT_EQ(AdsUtility::rewardedAdPosition, "unlock_car");
  EXPECT_THAT(Shows(), ElementsAre("ShowRewardedAd:unlock_car refused"));
  // The wait makes sure that neither a late success nor a second failure follows the immediate
  // one.
  Engine::RunSeconds(1);
  EXPECT_THAT(log, ElementsAre("failed"));
}

TEST_F(AdsUtilityTest, EarnedRewardPaysAQuarterSecondOfRealTimeLater) {
  Ready(true);
  AdsUtility::ShowRewarded(AdPlacement::kFreeRewardsHome, Note("succeeded"), Note("failed"));
  EXPECT_THAT(Shows(), ElementsAre("ShowRewardedAd:free_rewards_home"));
  // The reward arrives between display and hiding. Receiving it is what separates this run from an
  // advert closed early.
  ASSERT_TRUE(sim().ResolveDisplayed(kReward));
  ASSERT_TRUE(sim().ResolveRewardReceived(kReward));
  ASSERT_TRUE(sim().ResolveHidden(kReward));
  // The payout is due after 0.25 s. At 0.2 s nothing may have run, and the next 0.1 s brings the
  // total to 0.3 s, just past it.
  Engine::RunSeconds(0.2);
  EXPECT_TRUE(log.empty());
  Engine::RunSeconds(0.1);
  EXPECT_THAT(log, ElementsAre("succeeded"));
  Engine::RunSeconds(1);
  EXPECT_THAT(log, ElementsAre("succeeded"));
}

// The failure action is kept for requests that cannot start. An advert that was accepted and then
// ended without a reward stays silent, so callers must not wait for either action.
TEST_F(AdsUtilityTest, RewardedEndedWithoutTheRewardRunsNeitherAction) {
  struct Case {
    const char* name;
    bool fails;
  };
  for (const Case& c : {Case{"closed early", false}, Case{"failed to display", true}}) {
    SCOPED_TRACE(c.name);
    Ready(true);
    AdsUtility::ShowRewarded(AdPlacement::kSkip, Note("succeeded"), Note("failed"));
    if (c.fails) {
      ASSERT_TRUE(sim().ResolveDisplayFailed(kReward, "decoder"));
    } else {
      ASSERT_TRUE(sim().ResolveDisplayed(kReward));
      ASSERT_TRUE(sim().ResolveHidden(kReward));
    }
    // One second is well beyond the quarter-second payout delay, so a delayed success would show
    // up here.
    Engine::RunSeconds(1);
    EXPECT_TRUE(log.empty());
  }
}

// The second request overwrites the placement, so the rows of the advert carry the newer one.
TEST_F(AdsUtilityTest, SecondRewardedRequestTakesOverThePlacement) {
  Ready(true);
  // This request gives no failure action, so the log below can only hold entries from the second
  // request or a payout of the first.
  AdsUtility::ShowRewarded(AdPlacement::kCarTrial, Note("trial"));
  AdsUtility::ShowRewarded(AdPlacement::kWatchAdGetNitro, Note("nitro"), Note("nitro failed"));
  EXPECT_EQ(AdsUtility::rewardedAdPosition, "watch_ad_get_nitro");
  EXPECT_THAT(log, ElementsAre("nitro failed"));
  // The second request does reach the service and is refused there, whereas a second interstitial
  // is stopped earlier and leaves no row.
  EXPECT_THAT(Shows(),
              ElementsAre("ShowRewardedAd:car_trial", "ShowRewardedAd:watch_ad_get_nitro refused"));
}

TEST_F(AdsUtilityTest, BannerSwitchIsRememberedAndOnRecordBeforeAnyBannerLoaded) {
  EXPECT_FALSE(AdsUtility::IsBannerVisible());
  AdsUtility::SetBannerVisible(true);
  EXPECT_TRUE(AdsUtility::IsBannerVisible());
  // The switch is on, but the service has no banner yet, so the remembered wish and what is on
  // screen differ.
  EXPECT_FALSE(sim().BannerShown(kBanner));
  AdsUtility::SetBannerVisible(false);
  EXPECT_FALSE(AdsUtility::IsBannerVisible());
  EXPECT_THAT(Journal::Calls("ads"), ElementsAre("ShowBanner", "HideBanner"));
  // The journal holds unit ids in masked form, so the expected value goes through the same mask.
  EXPECT_EQ(Journal::Last("ads", "ShowBanner").args.value("unit", std::string()),
            Journal::Mask(kBanner));
}

// A banner that is up follows the switch.
TEST_F(AdsUtilityTest, LoadedBannerFollowsTheSwitch) {
  // The banner is created and loaded before the switch is touched, so each switch must take effect
  // on it at once.
  sim().Initialize();
  ASSERT_TRUE(sim().CompleteInitialize());
  sim().CreateBanner(kBanner, engine::sdk::BannerPosition::BottomCenter);
  ASSERT_TRUE(sim().ResolveLoaded(kBanner));
  AdsUtility::SetBannerVisible(true);
  EXPECT_TRUE(sim().BannerShown(kBanner));
  AdsUtility::SetBannerVisible(false);
  EXPECT_FALSE(sim().BannerShown(kBanner));
}

}  // namespace
}  // namespace tervane
