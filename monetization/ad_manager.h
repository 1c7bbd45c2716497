#pragma once
// The game's manager of mediated adverts: interstitial, rewarded and the bottom banner, shown on
// the placement facade's requests (ads_utility.h), which reaches it through Instance.
//
// A request goes to the mediation service under the game's ad unit ids. When the service has an
// advert of that unit ready it is shown and the requester is called back from the service's
// answers; otherwise the service refuses it at once (the request is on record in the service's
// journal with its placement either way) and the requester hears "nothing loaded". While an
// interstitial is up the gate stays shut, so a second request closes at once instead of taking
// the first one's callbacks.
#include <functional>
#include <string>

#include "foundation/services/singleton_service.h"
#include "platform/sdk/mediation.h"

namespace tervane {

class AdManager : public SingletonService<AdManager> {
  ENGINE_COMPONENT(AdManager)
 public:
  using Action = std::function<void()>;

  // Names of the ad unit ids among the services' settings.
  static constexpr const char* kInterstitialUnitKey = "interstitialAdUnitId";
  static constexpr const char* kRewardedUnitKey = "rewardedAdUnitId";
  static constexpr const char* kBannerUnitKey = "bannerAdUnitId";
  // The reward is paid this long (real seconds) after the viewer earned it.
  static constexpr float kRewardDelaySeconds = 0.25f;

  // An interstitial may be shown only while this is true.
  bool doneAdsInterval = true;
  // The last banner wish.
  bool bannerVisible = false;

  // The callbacks of the interstitial being shown, and the success of the last rewarded advert.
  static inline Action interstitialAdClosedEvent;
  static inline Action interstitialAdSucceededEvent;
  static inline Action interstitialAdFailedEvent;
  static inline Action rewardedAdSucceededEvent;

  // closed runs exactly once: after the advert, on a display failure, or at once when the gate
  // is shut or nothing is loaded (then after failed).
  void ShowInterstitialAd(Action closed, Action succeeded, Action failed);
  // failed runs at once when nothing is loaded; succeeded after the reward was earned.
  void ShowRewardedAd(Action succeeded, Action failed);
  void SetBannerVisibility(bool flag);

  void OnDestroy() override;

 private:
  // Subscribes to the answers of the mediation service now serving (once per service).
  engine::sdk::IMediation& Mediation();
  static std::string UnitId(const char* key);
  static void RunOnce(Action& action);

  void OnInterstitialDisplayed(const std::string& unit, const engine::sdk::AdInfo& info);
  void OnInterstitialHidden(const std::string& unit, const engine::sdk::AdInfo& info);
  void OnInterstitialDisplayFailed(const std::string& unit, const engine::sdk::AdErrorInfo& error,
                                   const engine::sdk::AdInfo& info);
  void OnRewardedReceived(const std::string& unit, const engine::sdk::AdReward& reward,
                          const engine::sdk::AdInfo& info);

  const engine::sdk::IMediation* wired_ = nullptr;
};

}  // namespace tervane
