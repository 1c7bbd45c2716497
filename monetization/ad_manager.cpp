/*
 * Carries advert requests to the mediation service and its answers back to the requester. When an
 * advert is ready, the request parks its actions in static slots before it calls the service, and
 * the handlers subscribed by Mediation() run them later. An interstitial also shuts a gate until
 * it is hidden or fails to display; a rewarded advert keeps only its success action, run after a
 * delay.
 */
#include "monetization/ad_manager.h"

#include "foundation/util/extension_methods.h"
#include "monetization/ads_utility.h"
#include "platform/sdk/sdk.h"

namespace tervane {

using engine::sdk::Sdk;

std::string AdManager::UnitId(const char* key) { return Sdk::settings().Key(key); }

void AdManager::RunOnce(Action& action) {
  // Cleared before it runs, so an action that asks for the next advert keeps its own callbacks.
  Action run = std::move(action);
  // A moved-from std::function has an unspecified value, so the slot is emptied explicitly;
  // otherwise a second answer could run the action again.
  action = nullptr;
  if (run) run();
}

engine::sdk::IMediation& AdManager::Mediation() {
  engine::sdk::IMediation& m = Sdk::mediation();
  // Without this check each request would subscribe again, and one earned reward would then
  // schedule several payments.
  if (wired_ != &m) {
    wired_ = &m;
    m.interstitial.OnDisplayed.Add(this, &AdManager::OnInterstitialDisplayed);
    m.interstitial.OnHidden.Add(this, &AdManager::OnInterstitialHidden);
    m.interstitial.OnDisplayFailed.Add(this, &AdManager::OnInterstitialDisplayFailed);
    m.rewarded.OnRewardReceived.Add(this, &AdManager::OnRewardedReceived);
  }
  return m;
}

void AdManager::ShowInterstitialAd(Action closed, Action succeeded, Action failed) {
  if (!doneAdsInterval) {
    if (closed) closed();
    return;
  }
  engine::sdk::IMediation& m = Mediation();
  const std::string unit = UnitId(kInterstitialUnitKey);
  if (!m.IsInterstitialReady(unit)) {
    m.ShowInterstitial(unit, AdsUtility::forceAdPosition);  // refused, but on record
    if (failed) failed();
    if (closed) closed();
    return;
  }
  // Gate and slots are set before the service is called, so an answer given from inside
  // ShowInterstitial already finds them.
  doneAdsInterval = false;
  interstitialAdClosedEvent = std::move(closed);
  interstitialAdSucceededEvent = std::move(succeeded);
  interstitialAdFailedEvent = std::move(failed);
  m.ShowInterstitial(unit, AdsUtility::forceAdPosition);
}

void AdManager::ShowRewardedAd(Action succeeded, Action failed) {
  engine::sdk::IMediation& m = Mediation();
  const std::string unit = UnitId(kRewardedUnitKey);
  if (!m.IsRewardedAdReady(unit)) {
    m.ShowRewardedAd(unit, AdsUtility::rewardedAdPosition);  // refused, but on record
    if (failed) failed();
    return;
  }
  rewardedAdSucceededEvent = std::move(succeeded);
  m.ShowRewardedAd(unit, AdsUtility::rewardedAdPosition);
}

void AdManager::SetBannerVisibility(bool flag) {
  bannerVisible = flag;
  engine::sdk::IMediation& m = Mediation();
  const std::string unit = UnitId(kBannerUnitKey);
  if (flag)
    m.ShowBanner(unit);
  else
    m.HideBanner(unit);
}

void AdManager::OnInterstitialDisplayed(const std::string& unit, const engine::sdk::AdInfo&) {
  if (unit != UnitId(kInterstitialUnitKey)) return;
  // Success here means the advert appeared, not that it was watched to the end.
  RunOnce(interstitialAdSucceededEvent);
}

void AdManager::OnInterstitialHidden(const std::string& unit, const engine::sdk::AdInfo&) {
  if (unit != UnitId(kInterstitialUnitKey)) return;
  // The gate opens before the closed action runs, so that action can itself ask for the next
  // interstitial.
  doneAdsInterval = true;
  RunOnce(interstitialAdClosedEvent);
}

void AdManager::OnInterstitialDisplayFailed(const std::string& unit,
                                            const engine::sdk::AdErrorInfo&,
                                            const engine::sdk::AdInfo&) {
  if (unit != UnitId(kInterstitialUnitKey)) return;
  doneAdsInterval = true;
  RunOnce(interstitialAdFailedEvent);
  RunOnce(interstitialAdClosedEvent);
}

void AdManager::OnRewardedReceived(const std::string& unit, const engine::sdk::AdReward&,
                                   const engine::sdk::AdInfo&) {
  if (unit != UnitId(kRewardedUnitKey)) return;
  // The action is read from the static slot when the delay ends, so clearing the slot in OnDestroy
  // still cancels the payment.
  Orvale::ExtensionMethods::Delay(
      this, kRewardDelaySeconds,
      [] {
        if (rewardedAdSucceededEvent) rewardedAdSucceededEvent();
      },
      true);
}

void AdManager::OnDestroy() {
  // Read before the base class runs, since its OnDestroy may change what instance holds.
  const bool registered = instance.get() == this;
  SingletonService<AdManager>::OnDestroy();
  if (!registered) return;  // a duplicate leaves the live manager's callbacks alone
  // The callbacks of an advert still up point into screens that go with this manager.
  interstitialAdClosedEvent = nullptr;
  interstitialAdSucceededEvent = nullptr;
  interstitialAdFailedEvent = nullptr;
  rewardedAdSucceededEvent = nullptr;
}

}  // namespace tervane
