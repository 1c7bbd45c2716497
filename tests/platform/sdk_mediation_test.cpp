/*
 * Takes adverts through the mediation service step by step: a game call starts a step and a
 * Resolve call on the simulation completes it. The callbacks run inside that Resolve call on the
 * main thread, so `seen` can be checked straight after, without a drain or a frame. A full-screen
 * advert is loaded, shown, displayed and hidden in that order, and the game is paused from
 * displayed to hidden. The last test does the same for the bidder, whose requests are answered by
 * slot name.
 */
#include "platform/app/application.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/simulated_bidder.h"
#include "platform/sdk/simulated_mediation.h"
#include "sdk_fixture.h"

namespace engine::sdk::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kInter = "inter-unit-0001";
constexpr const char* kReward = "reward-unit-0002";
constexpr const char* kBanner = "banner-unit-0003";

// Records the pause notifications a game component gets.
class PauseProbe : public Component {
  ENGINE_COMPONENT(PauseProbe)
 public:
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  std::vector<bool> pauses;
};

class SdkMediation : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    // Two sides of one service: sim plays the network's part, ads is the interface the game calls.
    sim = &Sdk::simulatedMediation();
    ads = &Sdk::mediation();
    // The handlers capture the fixture. TearDown stops the services while the fixture is still
    // alive, so they do not run into a dead `seen`.
    ads->interstitial.OnLoaded.Add(
        [&](const std::string&, const AdInfo& i) { seen.push_back("loaded:" + i.networkName); });
    ads->interstitial.OnDisplayed.Add(
        [&](const std::string&, const AdInfo& i) { seen.push_back("displayed:" + i.placement); });
    ads->interstitial.OnHidden.Add(
        [&](const std::string&, const AdInfo&) { seen.push_back("hidden"); });
    ads->interstitial.OnDisplayFailed.Add(
        [&](const std::string&, const AdErrorInfo& e, const AdInfo&) {
          seen.push_back("display_failed:" + std::to_string(e.code));
        });
    ads->rewarded.OnRewardReceived.Add(
        [&](const std::string&, const AdReward&, const AdInfo&) { seen.push_back("reward"); });
    ads->rewarded.OnHidden.Add(
        [&](const std::string&, const AdInfo&) { seen.push_back("rewarded_hidden"); });
    probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
  }
  void Initialize() {
    ads->Initialize();
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(sim->CompleteInitialize());
  }
  SimulatedMediation* sim = nullptr;
  IMediation* ads = nullptr;
  PauseProbe* probe = nullptr;
  std::vector<std::string> seen;
};

TEST_F(SdkMediation, InterstitialLoadShowAndHidePausesTheGameBehindIt) {
  ads->SetSdkKey("a-long-secret-sdk-key-1234");
  Initialize();
  ads->LoadInterstitial(kInter);
  Engine::RunFrames(120);
  EXPECT_FALSE(ads->IsInterstitialReady(kInter));  // nothing completes by itself
  ASSERT_TRUE(sim->ResolveLoaded(kInter, "Net A"));
  EXPECT_TRUE(ads->IsInterstitialReady(kInter));

  // A scale other than 1 shows that hiding brings back the earlier value and not a default.
  Time::SetTimeScale(0.5f);
  ads->ShowInterstitial(kInter, "exit_shop");
  // The advert is used up by the show call, before anything is displayed.
  EXPECT_FALSE(ads->IsInterstitialReady(kInter));
  ASSERT_TRUE(sim->ResolveDisplayed(kInter));
  EXPECT_TRUE(AdOverlay::fullScreen().visible);
  EXPECT_EQ(AdOverlay::fullScreen().placement, "exit_shop");
  EXPECT_TRUE(Application::isPaused());
  EXPECT_EQ(Time::timeScale(), 0);
  ASSERT_TRUE(sim->ResolveHidden(kInter));
  EXPECT_FALSE(AdOverlay::fullScreen().visible);
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_THAT(probe->pauses, ElementsAre(true, false));
  EXPECT_THAT(seen, ElementsAre("loaded:Net A", "displayed:exit_shop", "hidden"));

  EXPECT_THAT(CallsOn("ads"),
              ElementsAre("SetSdkKey@main", "Initialize@main", "OnInitialized@main",
                          "LoadInterstitial@main", "OnLoaded@main", "ShowInterstitial@main",
                          "OnDisplayed@main", "OnHidden@main"));
  EXPECT_EQ(Journal::Last("ads", "SetSdkKey").args["key"], "**********************1234");
  EXPECT_EQ(Journal::Last("ads", "LoadInterstitial").args["unit"], "***********0001");
  // Once hidden, the unit must be loaded again.
  ads->ShowInterstitial(kInter, "again");
  // The refusal comes from inside ShowInterstitial, with no Resolve call. back() is used because
  // `seen` still holds the first round.
  EXPECT_EQ(seen.back(), "display_failed:" + std::to_string(kAdNotReady));
}

TEST_F(SdkMediation, RefusesWhatTheRealServiceRefuses) {
  ads->LoadInterstitial(kInter);  // before start-up: ignored
  // An ignored call is still journaled, with the mark in its arguments, and leaves no operation
  // waiting.
  EXPECT_TRUE(Journal::Last("ads", "LoadInterstitial").args.contains("ignored"));
  EXPECT_TRUE(PendingOps::Names().empty());

  Initialize();
  ads->ShowInterstitial(kInter, "continue");  // never loaded
  EXPECT_THAT(seen, ElementsAre("display_failed:" + std::to_string(kAdNotReady)));
  EXPECT_FALSE(AdOverlay::fullScreen().visible);
  EXPECT_TRUE(probe->pauses.empty());

  ads->LoadInterstitial(kInter);
  ads->LoadInterstitial(kInter);  // a second load while one runs is ignored
  EXPECT_EQ(PendingOps::Names().size(), 1u);
  // Resolving what is not waiting is a test mistake, reported and harmless.
  EXPECT_FALSE(sim->ResolveHidden(kInter));
  EXPECT_FALSE(sim->ResolveRewardReceived(kInter));
  ASSERT_TRUE(sim->ResolveLoadFailed(kInter, kNoFill, "No fill", "network says no"));
  EXPECT_FALSE(ads->IsInterstitialReady(kInter));
  auto failed = Journal::Last("ads", "OnLoadFailed").args;
  EXPECT_EQ(failed["message"], "No fill");
  EXPECT_EQ(failed["networkMessage"], "network says no");
}

TEST_F(SdkMediation, RewardedRewardsOnlyWhenEarnedAndHidesAfter) {
  Initialize();
  // Both rounds load again because a shown advert is used up. Clearing `seen` lets each round be
  // compared as a whole.
  for (bool watched : {true, false}) {
    seen.clear();
    ads->LoadRewardedAd(kReward);
    ASSERT_TRUE(sim->ResolveLoaded(kReward));
    ads->ShowRewardedAd(kReward, "x2_dailyreward");
    ASSERT_TRUE(sim->ResolveDisplayed(kReward));
    EXPECT_EQ(AdOverlay::fullScreen().kind, FullScreenKind::Rewarded);
    // No handler listens for revenue here, so `seen` is unaffected and the payment is checked in
    // the journal after the loop.
    ASSERT_TRUE(sim->ResolveRevenuePaid(kReward, 0.012));
    if (watched) {
      ASSERT_TRUE(sim->ResolveRewardReceived(kReward));
    }
    ASSERT_TRUE(sim->ResolveHidden(kReward));
    if (watched) {
      EXPECT_THAT(seen, ElementsAre("reward", "rewarded_hidden"));
    } else {
      EXPECT_THAT(seen, ElementsAre("rewarded_hidden"));
    }
  }
  EXPECT_DOUBLE_EQ(Journal::Last("ads", "OnRevenuePaid").args["revenue"].get<double>(), 0.012);
}

TEST_F(SdkMediation, OverlayCloseButtonWaitsForTheCountdown) {
  // Set before the advert is shown, as the countdown starts from it: 60 frames leave 4 of the 5
  // seconds, and 240 more bring it to 0.
  Sdk::policy().rewarded.showSeconds = 5;
  Initialize();
  ads->LoadRewardedAd(kReward);
  sim->ResolveLoaded(kReward);
  ads->ShowRewardedAd(kReward, "skip");
  sim->ResolveDisplayed(kReward);
  Engine::RunFrames(60);  // one second of the five
  EXPECT_NEAR(AdOverlay::SecondsLeft(), 4.0, 1e-6);
  EXPECT_FALSE(AdOverlay::PressClose());
  Engine::RunFrames(4 * 60);
  // The button does the work of ResolveRewardReceived and ResolveHidden, neither of which is
  // called here.
  EXPECT_TRUE(AdOverlay::PressClose());
  // Watching to the end earns the reward, then the advert goes.
  EXPECT_THAT(seen, ElementsAre("reward", "rewarded_hidden"));
  EXPECT_FALSE(Application::isPaused());
}

TEST_F(SdkMediation, BannerShowsOnlyOnceLoadedAndShown) {
  Initialize();
  std::vector<std::string> banner;
  ads->banner.OnLoaded.Add([&](const std::string&, const AdInfo&) { banner.push_back("loaded"); });
  ads->banner.OnRevenuePaid.Add([&](const std::string&, const AdInfo& i) {
    banner.push_back("paid:" + std::to_string(i.revenue));
  });
  // The parameter is given before the banner exists and has to be kept for it.
  ads->SetBannerExtraParameter(kBanner, "bid", "payload");
  ads->CreateBanner(kBanner, BannerPosition::BottomCenter);
  ads->SetBannerWidth(kBanner, 1280);
  // Showing first is allowed: the request is remembered and the banner appears when the load
  // resolves. CreateBanner has already started that load, so there is no separate load call.
  ads->ShowBanner(kBanner);
  EXPECT_FALSE(AdOverlay::banner().visible);
  ASSERT_TRUE(sim->ResolveLoaded(kBanner));
  EXPECT_TRUE(AdOverlay::banner().visible);
  EXPECT_EQ(AdOverlay::banner().widthPixels, 1280);
  EXPECT_TRUE(AdOverlay::banner().bottom);
  EXPECT_EQ(sim->ExtraParameter(kBanner, "bid"), "payload");
  // A refresh brings a new banner and a new impression.
  ASSERT_TRUE(sim->ResolveLoaded(kBanner));
  // Revenue is resolved once for two loads, hence a single paid entry; std::to_string prints 0.5
  // with six decimals.
  ASSERT_TRUE(sim->ResolveRevenuePaid(kBanner, 0.5));
  ads->HideBanner(kBanner);
  EXPECT_FALSE(AdOverlay::banner().visible);
  ads->DestroyBanner(kBanner);
  // Destroying ends the refreshes: there is no banner left to load for.
  EXPECT_FALSE(sim->ResolveLoaded(kBanner));
  EXPECT_THAT(banner, ElementsAre("loaded", "loaded", "paid:0.500000"));
}

TEST_F(SdkMediation, BidderAnswersOnceAndMayFailToStart) {
  auto& bidder = Sdk::simulatedBidder();
  EXPECT_THROW(Sdk::bidder().Initialize("", "ads"), BidderException);
  // The failure applies to one attempt; the same call succeeds right after.
  bidder.FailNextInitialize("offline");
  EXPECT_THROW(Sdk::bidder().Initialize("app-key-1234", "ads"), BidderException);
  EXPECT_NO_THROW(Sdk::bidder().Initialize("app-key-1234", "ads"));

  std::vector<std::string> answers;
  // The returned number identifies the request for Release. It goes up by one for the next
  // request, which the release of first + 1 for slot-b relies on.
  int first = Sdk::bidder().RequestVideo(
      "slot-a", 320, 480, [&](const BidResponse& b) { answers.push_back("bid:" + b.payload); },
      [&](const BidError& e) { answers.push_back("error:" + e.message); });
  Sdk::bidder().RequestBanner(
      "slot-b", 320, 50, [&](const BidResponse&) { answers.push_back("bid-b"); },
      [&](const BidError&) { answers.push_back("error-b"); });
  ASSERT_TRUE(bidder.ResolveError("slot-a", "timeout"));
  EXPECT_FALSE(bidder.ResolveBid("slot-a"));  // answered already
  // A request that was answered may still be released.
  Sdk::bidder().Release(first);
  Sdk::bidder().Release(first + 1);
  EXPECT_FALSE(bidder.ResolveBid("slot-b"));  // released before its answer
  // slot-b adds nothing here: a released request calls neither of its handlers.
  EXPECT_THAT(answers, ElementsAre("error:timeout"));
  EXPECT_EQ(Journal::Last("bidder", "Initialize").args["appKey"], "********1234");
}

}  // namespace
}  // namespace engine::sdk::test
