#pragma once
// The header-bidding network: asks for a bid on a slot before the mediation service loads an
// advert, so the bid can ride along as an extra parameter. Callbacks on the main thread; each
// request answers once (bid or error) and is released by its requester.
#include <functional>
#include <stdexcept>
#include <string>

namespace engine::sdk {

struct BidResponse {
  std::string id;
  double price = 0;     // US dollars per thousand impressions
  std::string payload;  // what goes to the mediation service as the bid's extra parameter
};

struct BidError {
  int code = 0;
  std::string message;
};

// Thrown by Initialize when the bidder cannot start (bad app key, policy says so).
class BidderException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IHeaderBidder {
 public:
  virtual ~IHeaderBidder() = default;
  using BidCallback = std::function<void(const BidResponse&)>;
  using ErrorCallback = std::function<void(const BidError&)>;

  // `mediationNetwork` names the ad network the bids are for. Throws BidderException.
  virtual void Initialize(const std::string& appKey, const std::string& mediationNetwork) = 0;
  // Returns the request's id (for Release).
  virtual int RequestVideo(const std::string& slotId, int width, int height, BidCallback onBid,
                           ErrorCallback onError) = 0;
  virtual int RequestBanner(const std::string& slotId, int width, int height, BidCallback onBid,
                            ErrorCallback onError) = 0;
  // Forgets the request; an answer still pending for it is dropped.
  virtual void Release(int requestId) = 0;
};

}  // namespace engine::sdk
