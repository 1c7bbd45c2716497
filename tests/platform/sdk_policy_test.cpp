/*
 * Runs the SDK in policy mode, where requests are answered by the settings and the passing of
 * time, not by the test. A test adjusts the policy before it makes a request, steps frames until
 * the wait is over and compares the recorded events. Where callbacks can run on the SDK thread,
 * the test drains that thread's queue before it reads what they wrote.
 */
#include <mutex>

#include "platform/app/application.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/simulated_mediation.h"
#include "sdk_fixture.h"

namespace engine::sdk::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kInter = "inter-unit-0001";

// The running game's answers: a policy fills, pays and closes adverts as frames go by.
class SdkPolicyRun : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    SdkSettings s;
    s.policy.sdkInitSeconds = 0.5;
    // As the expected events below show, 1.5 is the wait in seconds before a load answers, 0.004
    // the revenue paid and 5 the seconds on screen.
    s.policy.interstitial = {1.0, 1.5, 0.004, 5, 30};
    s.policy.consentSeconds = 0.3;
    Sdk::Start(s, SdkMode::Policy);
    Journal::Clear();
    // Taken after Start, so the pointer and the handlers added below belong to the run under test.
    ads = &Sdk::mediation();
    for (auto* e : {&ads->interstitial.OnLoaded, &ads->interstitial.OnDisplayed,
                    &ads->interstitial.OnRevenuePaid, &ads->interstitial.OnHidden})
      e->Add([this, e](const std::string&, const AdInfo& info) {
        // One handler serves four events and tells them apart by the event's address. The time is
        // cut to four characters, not rounded: 2.016667 becomes "2.01". That leaves two decimals
        // only below 10 seconds.
        seen.push_back((e == &ads->interstitial.OnLoaded      ? "loaded"
                        : e == &ads->interstitial.OnDisplayed ? "displayed"
                        : e == &ads->interstitial.OnHidden
                            ? "hidden"
                            : "paid:" + std::to_string(info.revenue)) +
                       std::string("@") + std::to_string(Time::clock().RealSeconds()).substr(0, 4));
      });
  }
  IMediation* ads = nullptr;
  std::vector<std::string> seen;
};

TEST_F(SdkPolicyRun, FillsShowsPaysAndClosesAnInterstitialOnItsOwn) {
  ads->Initialize();
  ASSERT_TRUE(Engine::RunUntil([&] { return ads->IsInitialized(); }, 120));
  // Time moves in whole frames, so initialisation may be seen up to one frame late.
  EXPECT_NEAR(Time::clock().RealSeconds(), 0.5, 1.0 / 60 + 1e-9);
  ads->LoadInterstitial(kInter);
  ASSERT_TRUE(Engine::RunUntil([&] { return ads->IsInterstitialReady(kInter); }, 600));
  ads->ShowInterstitial(kInter, "continue");
  Engine::Frame();
  EXPECT_TRUE(AdOverlay::fullScreen().visible);
  EXPECT_TRUE(Application::isPaused());
  ASSERT_TRUE(Engine::RunUntil([&] { return !AdOverlay::fullScreen().visible; }, 600));
  EXPECT_FALSE(Application::isPaused());
  // Up at 0.5 s, loaded 1.5 s after the load, shown the next frame, closed 5 s later.
  EXPECT_THAT(seen,
              ElementsAre("loaded@2.00", "displayed@2.01", "paid:0.004000@2.01", "hidden@7.01"));
}

TEST_F(SdkPolicyRun, NoFillFailsTheLoadAndConsentFollowsTheSettings) {
  Sdk::policy().interstitial.fillRate = 0;
  Sdk::policy().consentRequired = true;
  Sdk::policy().consentGranted = false;
  ads->Initialize();
  // One second of frames covers the 0.5 s initialisation, so the load below goes to a ready SDK.
  Engine::RunFrames(60);
  std::string failure;
  ads->interstitial.OnLoadFailed.Add(
      [&](const std::string&, const AdErrorInfo& e) { failure = e.message; });
  ads->LoadInterstitial(kInter);
  Engine::RunFrames(120);
  EXPECT_EQ(failure, "No fill");

  bool formDone = false;
  // The form is asked for inside the update's callback, because it depends on that answer. Two
  // waits of 0.3 s still fit in the 60 frames that follow.
  Sdk::consent().UpdateConsentInfo({}, [&](const std::optional<ConsentError>&) {
    Sdk::consent().ShowFormIfRequired([&](const std::optional<ConsentError>&) { formDone = true; });
  });
  Engine::RunFrames(60);
  EXPECT_TRUE(formDone);
  EXPECT_FALSE(Sdk::consent().AdsAllowed());
}

TEST_F(SdkPolicyRun, AppOpenAdvertLoadsShowsPaysAndClosesOnItsOwn) {
  Sdk::policy().appOpen = {1.0, 1.0, 0.003, 4, 30};
  auto& direct = Sdk::directAds();
  std::shared_ptr<AppOpenAd> ad;
  // Guards the advert and the event list, which callbacks may write from the SDK thread.
  std::mutex mutex;
  std::vector<std::string> events;
  auto note = [&](std::string what) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(what));
  };
  direct.LoadAppOpenAd("app-open-unit", {},
                       [&](std::shared_ptr<AppOpenAd> a, const std::optional<DirectAdError>&) {
                         std::lock_guard lock(mutex);
                         ad = std::move(a);
                       });
  // The load takes 1 s, which is 60 frames; one more lets the answer go out before the drain waits
  // for it.
  Engine::RunFrames(61);
  SdkThread::Drain();
  ASSERT_TRUE(ad && ad->CanShow());
  ad->OnOpened.Add([&] { note("opened"); });
  // Micros are millionths, so the policy's revenue of 0.003 arrives as 3000.
  ad->OnPaid.Add([&](const AdValue& v) { note("paid:" + std::to_string(v.valueMicros)); });
  ad->OnClosed.Add([&] { note("closed"); });
  ad->Show();
  Engine::Frame();
  EXPECT_TRUE(Application::isPaused());
  Engine::RunFrames(4 * 60 + 1);
  SdkThread::Drain();
  EXPECT_FALSE(Application::isPaused());
  EXPECT_THAT(events, ElementsAre("opened", "paid:3000", "closed"));
}

TEST_F(SdkPolicyRun, AnswersFromTheSdkThreadArriveWithoutADrain) {
  // Atomic because the SDK thread writes it and the test's thread reads it.
  std::atomic<bool> ready{false};
  Sdk::analytics().CheckDependencies([&](DependencyStatus s) {
    ready = s == DependencyStatus::Available && SdkThread::IsCurrent();
  });
  Engine::RunFrames(60);
  SdkThread::Drain();  // only waits for the free-running thread to finish its queue
  EXPECT_TRUE(ready);
}

}  // namespace
}  // namespace engine::sdk::test
