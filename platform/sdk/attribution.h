#pragma once
// The attribution service: milestone events by token, advert revenue records, and its own
// device id, which is empty until the service has one (ask again later).
#include <string>

namespace engine::sdk {

struct AdRevenueRecord {
  std::string source;  // "halyard_sdk", "kestrel_sdk" ...
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string unit;
  std::string placement;
};

class IAttribution {
 public:
  virtual ~IAttribution() = default;
  virtual void TrackEvent(const std::string& token) = 0;
  virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
  virtual std::string DeviceId() const = 0;
};

}  // namespace engine::sdk
