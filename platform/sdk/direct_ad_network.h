#pragma once
// The direct ad network and its app-open adverts. It calls back on the SDK thread (sdk_thread.h),
// never on the main thread: hand each callback to the main thread before it touches game state.
// Attach an advert's handlers before Show, wrapped in OnMainThread (callback_guard.h), which also
// drops an answer whose owner is gone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace engine::sdk {

struct DirectAdError {
  int code = 0;
  std::string message;
};

enum class AdValuePrecision { Unknown, Estimated, PublisherProvided, Precise };
std::string_view PrecisionName(AdValuePrecision precision);

struct AdValue {
  int64_t valueMicros = 0;  // revenue x 1,000,000
  std::string currencyCode = "USD";
  AdValuePrecision precision = AdValuePrecision::Unknown;
};

struct AdRequest {
  std::map<std::string, std::string> extras;
};

struct InitializationStatus {
  bool ready = false;
};

// A loaded app-open advert. Its events are raised on the SDK thread.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  virtual const std::string& adUnitId() const = 0;
  // False once shown, destroyed or expired.
  virtual bool CanShow() const = 0;
  virtual void Show() = 0;
  // Releases the advert; nothing more is raised on it.
  virtual void Destroy() = 0;

  Event<> OnOpened;
  Event<> OnImpression;
  Event<> OnClicked;
  Event<const AdValue&> OnPaid;
  Event<const DirectAdError&> OnShowFailed;
  Event<> OnClosed;
};

class IDirectAdNetwork {
 public:
  virtual ~IDirectAdNetwork() = default;
  using InitCallback = std::function<void(const InitializationStatus&)>;
  // Exactly one of the advert and the error is set.
  using LoadCallback =
      std::function<void(std::shared_ptr<AppOpenAd>, const std::optional<DirectAdError>&)>;

  virtual void Initialize(InitCallback onComplete) = 0;
  virtual void LoadAppOpenAd(const std::string& unit, const AdRequest& request,
                             LoadCallback onLoaded) = 0;
};

}  // namespace engine::sdk
