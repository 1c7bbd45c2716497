#pragma once
// The one way screens, modes and the loading overlay ask for adverts. Every request names a
// placement; the last interstitial and the last rewarded placement are kept so that the rows of
// the advert that follows carry the placement that caused it. Main thread only.
//
// Callers put the step that follows an interstitial into its close action and do nothing after
// the call: the action runs exactly once, possibly before ShowInterstitial returns.
#include <functional>
#include <string>

namespace tervane {

class AdsUtility {
 public:
  using Action = std::function<void()>;

  // Placement of the last interstitial request.
  static inline std::string forceAdPosition;
  // Placement of the last rewarded request.
  static inline std::string rewardedAdPosition;

  static void ShowInterstitial(const std::string& position, Action CloseAction);
  // SucceedAction runs a quarter of a second of real time after the reward is earned; FailAction
  // runs at once when no rewarded advert is ready. A viewer who closes early gets neither.
  static void ShowRewarded(const std::string& position, Action SucceedAction,
                           Action FailAction = {});
  static void SetBannerVisible(bool flag);
  // The last wish, not whether a banner is on screen.
  static bool IsBannerVisible();
};

}  // namespace tervane
