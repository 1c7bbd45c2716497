#pragma once
// The header-bidding network simulated, journalled under "bidder". Each request waits until a
// test (or the policy) answers it with a bid or an error.
#include <map>

#include "platform/sdk/header_bidder.h"
#include "platform/sdk/simulator.h"

namespace engine::sdk {

class SimulatedHeaderBidder : public IHeaderBidder, public Simulator {
 public:
  SimulatedHeaderBidder() : Simulator("bidder") {}

  void Initialize(const std::string& appKey, const std::string& mediationNetwork) override;
  int RequestVideo(const std::string& slotId, int width, int height, BidCallback onBid,
                   ErrorCallback onError) override;
  int RequestBanner(const std::string& slotId, int width, int height, BidCallback onBid,
                    ErrorCallback onError) override;
  void Release(int requestId) override;

  // The next Initialize throws with this message (tests); empty: it succeeds.
  void FailNextInitialize(std::string message) { initFailure_ = std::move(message); }
  // Answers the oldest open request of this slot. False when none is open.
  bool ResolveBid(const std::string& slotId, double price = 1.5);
  bool ResolveError(const std::string& slotId, const std::string& message, int code = 2);
  bool initialized() const { return initialized_; }

  bool ApplyPolicy(const PendingOp& op, double waited) override;

 private:
  struct Request {
    std::string slot;
    BidCallback onBid;
    ErrorCallback onError;
    int op = 0;
    bool answered = false;
  };
  int Open(const char* call, const std::string& slotId, int width, int height, BidCallback onBid,
           ErrorCallback onError);
  Request* Oldest(const std::string& slotId, int* id);
  // The oldest open request of the slot, marked answered and no longer pending.
  Request* Answer(const std::string& slotId, int* id);

  bool initialized_ = false;
  std::string initFailure_;
  int nextId_ = 1;
  std::map<int, Request> requests_;
};

}  // namespace engine::sdk
