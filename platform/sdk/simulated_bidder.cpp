/*
 * Keeps bid requests in a map by id and answers each at most once. RequestVideo and RequestBanner
 * share Open, which stores the callbacks and registers a pending operation. ResolveBid and
 * ResolveError go through Answer, which finds the slot's oldest open request and closes it before
 * the callback runs. An answered request stays in the map until Release erases it.
 */
#include "platform/sdk/simulated_bidder.h"

#include "platform/core/log.h"

namespace engine::sdk {

void SimulatedHeaderBidder::Initialize(const std::string& appKey,
                                       const std::string& mediationNetwork) {
  std::string failure = initFailure_;
  // The requested failure is used up before the throw, so the next Initialize is not affected by
  // it. It takes precedence over the policy's failure, and that one over an empty key.
  initFailure_.clear();
  if (failure.empty() && policy().bidderInitFails) failure = "bidder unavailable";
  if (failure.empty() && appKey.empty()) failure = "empty app key";
  Record("Initialize", {{"appKey", Journal::Mask(appKey)},
                        {"network", mediationNetwork},
                        {"result", failure.empty() ? "ok" : failure}});
  // Thrown after the journal entry, so failed attempts are recorded too. initialized_ is not
  // touched on this path.
  if (!failure.empty()) throw BidderException(failure);
  initialized_ = true;
}

int SimulatedHeaderBidder::Open(const char* call, const std::string& slotId, int width, int height,
                                BidCallback onBid, ErrorCallback onError) {
  // Ids rise from 1, and the map is sorted by id; Oldest relies on this to find the earliest
  // request first.
  int id = nextId_++;
  Record(call,
         {{"slot", Journal::Mask(slotId)}, {"width", width}, {"height", height}, {"request", id}});
  Request r{slotId, std::move(onBid), std::move(onError), 0, false};
  r.op = Wait("bid", slotId);
  requests_[id] = std::move(r);
  return id;
}

int SimulatedHeaderBidder::RequestVideo(const std::string& slotId, int width, int height,
                                        BidCallback onBid, ErrorCallback onError) {
  return Open("RequestVideo", slotId, width, height, std::move(onBid), std::move(onError));
}

int SimulatedHeaderBidder::RequestBanner(const std::string& slotId, int width, int height,
                                         BidCallback onBid, ErrorCallback onError) {
  return Open("RequestBanner", slotId, width, height, std::move(onBid), std::move(onError));
}

void SimulatedHeaderBidder::Release(int requestId) {
  Record("Release", {{"request", requestId}});
  auto it = requests_.find(requestId);
  if (it == requests_.end()) return;
  // An answered request has op 0 and nothing left to withdraw. Releasing an open one drops its
  // callbacks uncalled.
  if (it->second.op) PendingOps::Remove(it->second.op);
  requests_.erase(it);
}

SimulatedHeaderBidder::Request* SimulatedHeaderBidder::Oldest(const std::string& slotId, int* id) {
  // If a slot has request 1 answered and requests 2 and 4 open, this picks 2.
  for (auto& [rid, r] : requests_)
    if (r.slot == slotId && !r.answered) {
      *id = rid;
      return &r;
    }
  Log::Warning("bidder: no open request for slot " + Journal::Mask(slotId));
  return nullptr;
}

SimulatedHeaderBidder::Request* SimulatedHeaderBidder::Answer(const std::string& slotId, int* id) {
  Request* r = Oldest(slotId, id);
  if (!r) return nullptr;
  // Marked before the callback, so a resolve made from inside it moves on to the next open
  // request.
  r->answered = true;
  PendingOps::Remove(r->op);
  r->op = 0;
  return r;
}

bool SimulatedHeaderBidder::ResolveBid(const std::string& slotId, double price) {
  int id = 0;
  Request* r = Answer(slotId, &id);
  if (!r) return false;
  BidResponse bid{"bid-" + std::to_string(id), price, "sim-bid:" + std::to_string(id)};
  Record("OnBid", {{"request", id}, {"price", price}});
  auto onBid = r->onBid;  // the callback may release the request
  if (onBid) onBid(bid);
  return true;
}

bool SimulatedHeaderBidder::ResolveError(const std::string& slotId, const std::string& message,
                                         int code) {
  int id = 0;
  Request* r = Answer(slotId, &id);
  if (!r) return false;
  Record("OnError", {{"request", id}, {"code", code}, {"message", message}});
  auto onError = r->onError;
  if (onError) onError(BidError{code, message});
  return true;
}

bool SimulatedHeaderBidder::ApplyPolicy(const PendingOp& op, double waited) {
  if (waited < policy().bidSeconds) return false;
  // The answer goes by slot, to its oldest open request, and not by op.id. The draw follows the
  // time check, so a call that comes too early uses none.
  if (Draw(policy().bidFillRate)) return ResolveBid(op.unit);
  return ResolveError(op.unit, "no bid");
}

}  // namespace engine::sdk
