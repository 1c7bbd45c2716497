#pragma once
// The ad mediation service: interstitial, rewarded and banner adverts by ad unit id. Every
// callback is raised on the main thread. A unit is loaded, then shown once; after it is hidden
// (or fails to display) it must be loaded again. Showing a unit that is not ready is refused:
// the display-failed callback fires with kAdNotReady and nothing is shown. Subscribe components
// with Event::Add(owner, handler), so an answer that comes after the owner is gone is dropped.
#include <string>

#include "platform/core/event.h"

namespace engine::sdk {

struct AdInfo {
  std::string adUnitId;
  std::string format;            // "INTER", "REWARDED", "BANNER"
  std::string networkName;       // the network that served it
  std::string networkPlacement;  // the serving network's own placement id
  std::string placement;         // the placement passed to Show (empty for banners)
  double revenue = 0;            // US dollars for this impression (revenue callbacks)
  std::string revenuePrecision;  // "exact", "estimated", "undisclosed"
};

struct AdErrorInfo {
  int code = 0;
  std::string message;                 // the mediation service's own text
  std::string mediatedNetworkMessage;  // the serving network's text (may be empty)
};

struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

constexpr int kAdNotReady = -24;
constexpr int kNoFill = 204;

// The callbacks of one advert kind; the first argument is always the ad unit id.
struct MediationAdEvents {
  Event<const std::string&, const AdInfo&> OnLoaded;
  Event<const std::string&, const AdErrorInfo&> OnLoadFailed;
  Event<const std::string&, const AdInfo&> OnDisplayed;
  Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnDisplayFailed;
  Event<const std::string&, const AdInfo&> OnHidden;
  Event<const std::string&, const AdInfo&> OnClicked;
  Event<const std::string&, const AdInfo&> OnRevenuePaid;
  // Rewarded adverts only: the viewer earned the reward (before the advert is hidden).
  Event<const std::string&, const AdReward&, const AdInfo&> OnRewardReceived;
};

class IMediation {
 public:
  virtual ~IMediation() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  // Starts the service; OnInitialized fires when it is up (loads before that are ignored).
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  // Whether the device counts as a tablet (larger banner sizes).
  virtual bool IsTablet() const = 0;
  virtual void ShowDebugger() = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit, const std::string& placement = {}) = 0;
  virtual void SetInterstitialExtraParameter(const std::string& unit, const std::string& key,
                                             const std::string& value) = 0;

  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowRewardedAd(const std::string& unit, const std::string& placement = {}) = 0;
  virtual void SetRewardedAdExtraParameter(const std::string& unit, const std::string& key,
                                           const std::string& value) = 0;

  // Creating a banner starts its load; it is shown only after ShowBanner.
  virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
  virtual void SetBannerWidth(const std::string& unit, float widthPixels) = 0;
  virtual void UpdateBannerPosition(const std::string& unit, BannerPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                       const std::string& value) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;

  Event<> OnInitialized;
  MediationAdEvents interstitial;
  MediationAdEvents rewarded;
  MediationAdEvents banner;
};

}  // namespace engine::sdk
