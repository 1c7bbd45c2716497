/*
 * Forwards advert calls to the AdManager singleton. Interstitial and rewarded requests store their
 * placement first, because AdManager reads that static string back while it handles the call, even
 * when nothing is loaded.
 */
#include "monetization/ads_utility.h"

#include "monetization/ad_manager.h"

namespace tervane {

void AdsUtility::ShowInterstitial(const std::string& position, Action CloseAction) {
  forceAdPosition = position;
  AdManager::Instance()->ShowInterstitialAd(std::move(CloseAction), {}, {});
}

void AdsUtility::ShowRewarded(const std::string& position, Action SucceedAction,
                              Action FailAction) {
  rewardedAdPosition = position;
  AdManager::Instance()->ShowRewardedAd(std::move(SucceedAction), std::move(FailAction));
}

void AdsUtility::SetBannerVisible(bool flag) { AdManager::Instance()->SetBannerVisibility(flag); }

bool AdsUtility::IsBannerVisible() { return AdManager::Instance()->bannerVisible; }

}  // namespace tervane
