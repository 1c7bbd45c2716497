#pragma once
// The consent service: whether the player's choice allows advert requests. Callbacks on the
// main thread; an empty error means success.
#include <functional>
#include <optional>
#include <string>

namespace engine::sdk {

struct ConsentError {
  int code = 0;
  std::string message;
};

struct ConsentRequestParameters {
  bool underAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

class IConsent {
 public:
  virtual ~IConsent() = default;
  using Done = std::function<void(const std::optional<ConsentError>&)>;

  virtual void UpdateConsentInfo(const ConsentRequestParameters& parameters, Done done) = 0;
  // Shows the form when the last update said one is required; answers at once (no error) when
  // none is.
  virtual void ShowFormIfRequired(Done done) = 0;
  virtual ConsentStatus status() const = 0;
  // Whether adverts may be requested now.
  virtual bool AdsAllowed() const = 0;
};

}  // namespace engine::sdk
