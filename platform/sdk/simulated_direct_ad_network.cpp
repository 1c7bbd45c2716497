/*
 * Plays the part of an app-open advert network whose outcomes are decided by the Resolve methods
 * or by ApplyPolicy, which calls them on a timer. Starting up, loading and showing each open a
 * pending op; resolving it updates the state at once and posts the game's callback to the SDK
 * thread. One advert at a time is held in showing_, with opened_ telling whether its overlay is
 * up. That flag splits the show in two: failure is possible only before opening, while
 * impressions, clicks, payments and closing are accepted only after it.
 */
#include "platform/sdk/simulated_direct_ad_network.h"

#include "platform/core/log.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/sdk_thread.h"

namespace engine::sdk {
namespace {

// Has to stay equal to the name passed to Simulator in the header, or the lines written here
// directly would land under another service than those from Record.
constexpr const char* kService = "direct_ads";

// Raises one event of the advert on the SDK thread, unless the game destroyed it meanwhile.
template <class Raise>
void Deliver(const std::shared_ptr<SimulatedAppOpenAd>& ad, const char* call,
             nlohmann::ordered_json args, Raise raise) {
  // The shared pointer keeps the advert alive until the post runs. The call name is captured as a
  // bare pointer, so it must outlive the post, as a string literal does.
  SdkThread::Post([ad, call, args = std::move(args), raise]() mutable {
    // Tested here rather than when posting, so that a Destroy made in between still counts. The
    // event is journalled even then, marked as dropped.
    if (ad->destroyed()) {
      args["dropped"] = "advert destroyed";
      Journal::Write(kService, call, std::move(args));
      return;
    }
    Journal::Write(kService, call, std::move(args));
    raise(*ad);
  });
}

}  // namespace

std::string_view PrecisionName(AdValuePrecision precision) {
  switch (precision) {
    case AdValuePrecision::Unknown:
      return "Unknown";
    case AdValuePrecision::Estimated:
      return "Estimated";
    case AdValuePrecision::PublisherProvided:
      return "PublisherProvided";
    case AdValuePrecision::Precise:
      return "Precise";
  }
  return "Unknown";
}

// The game may hold adverts longer than the network lives. Clearing their owner makes CanShow
// false and keeps Destroy from calling back into a dead object.
SimulatedDirectAdNetwork::~SimulatedDirectAdNetwork() {
  for (auto& weak : ads_)
    if (auto ad = weak.lock()) ad->owner_ = nullptr;
}

void SimulatedDirectAdNetwork::Initialize(InitCallback onComplete) {
  Record("Initialize");
  // A repeated call, during the wait or after it, is journalled and goes no further; its callback
  // isn't kept.
  if (initOp_ || initialized_) return;
  onInit_ = std::move(onComplete);
  initOp_ = Wait("initialize");
}

bool SimulatedDirectAdNetwork::CompleteInitialize() {
  if (!initOp_) {
    Log::Warning("direct_ads: nothing is initialising");
    return false;
  }
  PendingOps::Remove(initOp_);
  initOp_ = 0;
  // Set here, ahead of the callback, which runs later on the SDK thread.
  initialized_ = true;
  auto done = std::move(onInit_);
  SdkThread::Post([done] {
    Journal::Write(kService, "OnInitialized", {{"ready", true}});
    if (done) done(InitializationStatus{true});
  });
  return true;
}

void SimulatedDirectAdNetwork::LoadAppOpenAd(const std::string& unit, const AdRequest& request,
                                             LoadCallback onLoaded) {
  nlohmann::ordered_json args{{"unit", Journal::Mask(unit)}};
  if (!request.extras.empty()) args["extras"] = request.extras;
  Record("LoadAppOpenAd", args);
  // Each call gets its own entry, even for a unit that is already loading. Entries of one unit are
  // resolved oldest first: with A, B, A waiting, resolving A leaves B, A.
  loads_.push_back({unit, std::move(onLoaded), Wait("app_open.load", unit)});
}

bool SimulatedDirectAdNetwork::ResolveLoaded(const std::string& unit) {
  for (auto it = loads_.begin(); it != loads_.end(); ++it) {
    if (it->unit != unit) continue;
    // Moved out before the erase, which destroys the element and invalidates the iterator; the
    // loop is left by the return below.
    Load load = std::move(*it);
    loads_.erase(it);
    PendingOps::Remove(load.op);
    auto ad = std::make_shared<SimulatedAppOpenAd>(this, unit);
    // The list takes only a weak reference, so after the callback the advert lives on only if the
    // game kept the pointer.
    ads_.push_back(ad);
    SdkThread::Post([ad, done = std::move(load.onLoaded)] {
      Journal::Write(kService, "OnLoaded", {{"unit", Journal::Mask(ad->adUnitId())}});
      if (done) done(ad, std::nullopt);
    });
    return true;
  }
  Log::Warning("direct_ads: no load waiting for " + Journal::Mask(unit));
  return false;
}

bool SimulatedDirectAdNetwork::ResolveLoadFailed(const std::string& unit,
                                                 const std::string& message, int code) {
  for (auto it = loads_.begin(); it != loads_.end(); ++it) {
    if (it->unit != unit) continue;
    Load load = std::move(*it);
    loads_.erase(it);
    PendingOps::Remove(load.op);
    DirectAdError error{code, message};
    // Posted directly and not through Deliver, since a failed load has no advert to check; the
    // callback gets a null advert and the error.
    SdkThread::Post([unit, error, done = std::move(load.onLoaded)] {
      Journal::Write(
          kService, "OnLoadFailed",
          {{"unit", Journal::Mask(unit)}, {"code", error.code}, {"message", error.message}});
      if (done) done(nullptr, error);
    });
    return true;
  }
  Log::Warning("direct_ads: no load waiting for " + Journal::Mask(unit));
  return false;
}

void SimulatedAppOpenAd::Show() {
  Journal::Write(kService, "Show", {{"unit", Journal::Mask(unit_)}});
  if (!CanShow()) {
    // Refused, as the real network refuses an advert that is used, destroyed or gone.
    auto self = shared_from_this();
    // The advert's state is left as it was. For a destroyed advert Deliver only journals this
    // failure as dropped and the event isn't raised.
    DirectAdError error{4, "ad not ready"};
    Deliver(self, "OnShowFailed", {{"code", error.code}, {"message", error.message}},
            [error](AppOpenAd& ad) { ad.OnShowFailed.Invoke(error); });
    return;
  }
  // Changed first, so that a second Show on the same advert is refused by CanShow.
  state_ = State::Showing;
  owner_->OnShow(shared_from_this());
}

void SimulatedAppOpenAd::Destroy() {
  Journal::Write(kService, "Destroy", {{"unit", Journal::Mask(unit_)}});
  // The old state is needed after the new one is set. Setting it first makes callbacks still
  // queued on the SDK thread drop out, and a second Destroy finds nothing to undo.
  State before = state_;
  state_ = State::Destroyed;
  if (owner_ && before == State::Showing) owner_->OnDestroy(this);
}

void SimulatedDirectAdNetwork::OnShow(const std::shared_ptr<SimulatedAppOpenAd>& ad) {
  if (showing_) {
    PendingOps::Remove(showOp_);
    AdOverlay::Close();
  }
  // A strong reference: the advert lasts through its show even if the game lets go of it.
  showing_ = ad;
  opened_ = false;
  showOp_ = Wait("app_open.show", ad->adUnitId());
}

void SimulatedDirectAdNetwork::OnDestroy(SimulatedAppOpenAd* ad) {
  // An advert replaced by a later show still counts as Showing itself, so its Destroy can arrive
  // here; it must not end the show of the other one.
  if (showing_.get() != ad) return;
  PendingOps::Remove(showOp_);
  showOp_ = 0;
  if (opened_) AdOverlay::Close();
  showing_.reset();
}

// Hands back a copy of the pointer, so a caller can reset showing_ and still use the advert.
std::shared_ptr<SimulatedAppOpenAd> SimulatedDirectAdNetwork::Showing(const char* what) const {
  if (!showing_) Log::Warning(std::string("direct_ads: ") + what + " with no advert showing");
  return showing_;
}

bool SimulatedDirectAdNetwork::ResolveOpened() {
  auto ad = Showing("opened");
  if (!ad || opened_) return false;
  opened_ = true;
  PendingOps::Remove(showOp_);
  // The wait for opening gives way to the wait for closing, under a new op whose time starts
  // afresh.
  showOp_ = Wait("app_open.view", ad->adUnitId());
  AdOverlay::Open(FullScreenKind::AppOpen, "", policy().appOpen.showSeconds, "",
                  [this] { ResolveClosed(); });
  Deliver(ad, "OnOpened", {}, [](AppOpenAd& a) { a.OnOpened.Invoke(); });
  return true;
}

bool SimulatedDirectAdNetwork::ResolveShowFailed(const std::string& message, int code) {
  auto ad = Showing("show failed");
  if (!ad || opened_) return false;
  PendingOps::Remove(showOp_);
  showOp_ = 0;
  showing_.reset();
  // A failed show uses the advert up; CanShow stays false and the game has to load another.
  ad->state_ = SimulatedAppOpenAd::State::Used;
  DirectAdError error{code, message};
  Deliver(ad, "OnShowFailed", {{"code", code}, {"message", message}},
          [error](AppOpenAd& a) { a.OnShowFailed.Invoke(error); });
  return true;
}

bool SimulatedDirectAdNetwork::ResolveImpression() {
  auto ad = Showing("impression");
  // Impressions, clicks and payments leave the state alone, so each may be resolved repeatedly
  // while the advert is open.
  if (!ad || !opened_) return false;
  Deliver(ad, "OnImpression", {}, [](AppOpenAd& a) { a.OnImpression.Invoke(); });
  return true;
}

bool SimulatedDirectAdNetwork::ResolveClicked() {
  auto ad = Showing("clicked");
  if (!ad || !opened_) return false;
  Deliver(ad, "OnClicked", {}, [](AppOpenAd& a) { a.OnClicked.Invoke(); });
  return true;
}

bool SimulatedDirectAdNetwork::ResolvePaid(int64_t valueMicros, AdValuePrecision precision) {
  auto ad = Showing("paid");
  if (!ad || !opened_) return false;
  AdValue value{valueMicros, "USD", precision};
  Deliver(ad, "OnPaid",
          {{"valueMicros", valueMicros},
           {"currency", value.currencyCode},
           {"precision", PrecisionName(precision)}},
          [value](AppOpenAd& a) { a.OnPaid.Invoke(value); });
  return true;
}

bool SimulatedDirectAdNetwork::ResolveClosed() {
  auto ad = Showing("closed");
  if (!ad || !opened_) return false;
  PendingOps::Remove(showOp_);
  // The show is taken apart before the overlay closes, so a second close request finds no advert
  // showing and returns false.
  showOp_ = 0;
  showing_.reset();
  opened_ = false;
  ad->state_ = SimulatedAppOpenAd::State::Used;
  // The game comes back to the front before the network reports the close.
  AdOverlay::Close();
  Deliver(ad, "OnClosed", {}, [](AppOpenAd& a) { a.OnClosed.Invoke(); });
  return true;
}

bool SimulatedDirectAdNetwork::ApplyPolicy(const PendingOp& op, double waited) {
  const AdvertPolicy& p = policy().appOpen;
  if (op.id == initOp_) return waited >= policy().sdkInitSeconds && CompleteInitialize();
  if (op.kind == "app_open.load") {
    if (waited < p.loadSeconds) return false;
    if (Draw(p.fillRate)) return ResolveLoaded(op.unit);
    return ResolveLoadFailed(op.unit, "No fill");
  }
  if (op.kind == "app_open.show") {
    // Opening comes first because the impression and the payment are refused until it has
    // happened. All three take place in one step, without looking at the waiting time.
    ResolveOpened();
    ResolveImpression();
    // Amounts travel in millionths: a revenue of 0.25 becomes 250000, and anything finer than a
    // millionth is cut off.
    if (p.revenue > 0) ResolvePaid(static_cast<int64_t>(p.revenue * 1e6));
    return true;
  }
  if (op.kind == "app_open.view") {
    // With an interactive overlay the closing is left to the person, however long the op has
    // waited.
    if (AdOverlay::interactive() || waited < p.showSeconds) return false;
    return AdOverlay::PressClose();
  }
  return false;
}

}  // namespace engine::sdk
