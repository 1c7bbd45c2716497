/*
 * Drives the advert overlay through simulated SDK answers and checks what the player sees. The
 * tests ask for adverts through the mediation interface, answer each request by hand through the
 * simulated mediation, then step frames before reading the view. The policy's show time and the
 * number of frames stepped have to agree for the countdown to come out right.
 */
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/ad_overlay_view.h"
#include "platform/sdk/simulated_device.h"
#include "platform/sdk/simulated_mediation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "sdk_fixture.h"

namespace engine::sdk::test {
namespace {

constexpr const char* kReward = "reward-unit-0002";
constexpr const char* kBanner = "banner-unit-0003";

class SdkOverlayView : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    // The "Closes in 3" text and the 3 * 60 frames in the rewarded test both rest on this value.
    Sdk::policy().rewarded.showSeconds = 3;
    view = AdOverlayView::Ensure();
    Sdk::mediation().Initialize();
    Sdk::simulatedMediation().CompleteInitialize();
  }
  AdOverlayView* view = nullptr;
};

TEST_F(SdkOverlayView, RewardedAdvertCountsDownThenOffersCloseAndTheReward) {
  auto& ads = Sdk::mediation();
  int rewards = 0;
  ads.rewarded.OnRewardReceived.Add(
      [&](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
  ads.LoadRewardedAd(kReward);
  Sdk::simulatedMediation().ResolveLoaded(kReward);
  ads.ShowRewardedAd(kReward, "unlock_car");
  Sdk::simulatedMediation().ResolveDisplayed(kReward);
  Engine::Frame();
  EXPECT_TRUE(view->advertShown());
  EXPECT_EQ(view->countdownText(), "Closes in 3");
  EXPECT_EQ(view->rewardText(), "Watch to the end for your reward");
  EXPECT_FALSE(view->closeButton()->gameObject()->activeSelf());

  // A frame is a sixtieth of a second, so 180 of them use up the three seconds.
  Engine::RunFrames(3 * 60);
  EXPECT_EQ(view->countdownText(), "You may close the advert");
  EXPECT_EQ(view->rewardText(), "Reward earned");
  ASSERT_TRUE(view->closeButton()->gameObject()->activeSelf());
  view->closeButton()->onClick.Invoke();
  Engine::Frame();
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(view->advertShown());
  EXPECT_EQ(view, AdOverlayView::Ensure());  // one view per run
}

TEST_F(SdkOverlayView, BannerStripTakesTheGivenWidthAtTheBottomAndToastsFade) {
  auto& ads = Sdk::mediation();
  ads.CreateBanner(kBanner, BannerPosition::BottomCenter);
  ads.SetBannerWidth(kBanner, 640);
  ads.ShowBanner(kBanner);
  Engine::Frame();
  EXPECT_FALSE(view->bannerShown());  // not loaded yet
  Sdk::simulatedMediation().ResolveLoaded(kBanner);
  Engine::Frame();
  ASSERT_TRUE(view->bannerShown());
  auto* rt = view->bannerStrip()->GetComponent<RectTransform>();
  // The strip is sized in canvas units, so multiplying by the canvas scale gives back the 640
  // asked for; at a scale of 2, sizeDelta.x would be 320.
  EXPECT_FLOAT_EQ(rt->sizeDelta().x * view->GetComponent<Canvas>()->scaleFactor(), 640);
  EXPECT_FLOAT_EQ(rt->anchorMin().y, 0);

  Sdk::toast().Show("You got 40 diamonds");
  Engine::Frame();
  EXPECT_TRUE(view->toastShown());
  EXPECT_EQ(view->toastText(), "You got 40 diamonds");
  Engine::RunFrames(2 * 60);
  EXPECT_FALSE(view->toastShown());
}

}  // namespace
}  // namespace engine::sdk::test
