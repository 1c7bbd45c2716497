/*
 * Simulates an advert mediation service for interstitials, rewarded adverts and banners, with one
 * Slot per unit id holding its state. A full-screen unit goes from Idle through Loading, Ready,
 * Showing and Displayed back to Idle, while a loaded banner stays Ready and is refreshed. The
 * game's calls start a step and leave one pending op on the slot; a Resolve method checks the
 * state, moves it on, journals the outcome and raises the event last. ApplyPolicy picks among the
 * same Resolve methods by elapsed time. Loads and banner creation are ignored until
 * CompleteInitialize has run.
 */
#include "platform/sdk/simulated_mediation.h"

#include "platform/core/log.h"
#include "platform/sdk/ad_overlay.h"

namespace engine::sdk {
namespace {

const char* PositionName(BannerPosition p) {
  return p == BannerPosition::BottomCenter ? "bottom_center" : "top_center";
}

}  // namespace

// These names reach the journal and also form the first half of a pending op's kind, as in
// "rewarded.load".
const char* SimulatedMediation::KindName(Kind kind) {
  switch (kind) {
    case Kind::Interstitial:
      return "interstitial";
    case Kind::Rewarded:
      return "rewarded";
    case Kind::Banner:
      return "banner";
  }
  return "interstitial";
}

const char* SimulatedMediation::FormatName(Kind kind) {
  switch (kind) {
    case Kind::Interstitial:
      return "INTER";
    case Kind::Rewarded:
      return "REWARDED";
    case Kind::Banner:
      return "BANNER";
  }
  return "INTER";
}

// One set of events serves all units of a kind, which is why the unit id is passed along with each
// event.
MediationAdEvents& SimulatedMediation::EventsOf(Kind kind) {
  switch (kind) {
    case Kind::Interstitial:
      return interstitial;
    case Kind::Rewarded:
      return rewarded;
    case Kind::Banner:
      return banner;
  }
  return interstitial;
}

nlohmann::ordered_json SimulatedMediation::UnitArgs(const std::string& unit) const {
  return {{"unit", Journal::Mask(unit)}};
}

// Null for a unit that was never loaded, created as a banner or given an extra, and for a
// destroyed banner. The pointer leads into slots_ and must not be used after the slot is erased.
SimulatedMediation::Slot* SimulatedMediation::Find(const std::string& unit) {
  auto it = slots_.find(unit);
  return it == slots_.end() ? nullptr : &it->second;
}
const SimulatedMediation::Slot* SimulatedMediation::Find(const std::string& unit) const {
  auto it = slots_.find(unit);
  return it == slots_.end() ? nullptr : &it->second;
}

// Makes the slot if the unit is new. An existing one keeps its state and extras but takes the kind
// of the latest call.
SimulatedMediation::Slot& SimulatedMediation::SlotFor(Kind kind, const std::string& unit) {
  Slot& slot = slots_[unit];
  slot.kind = kind;
  slot.info.adUnitId = unit;
  slot.info.format = FormatName(kind);
  return slot;
}

// A slot has at most one op, so the previous one is removed before the new one is opened. An
// interstitial starting to load waits as "interstitial.load".
void SimulatedMediation::SetWaiting(Slot& slot, const char* kind, const std::string& unit) {
  ClearWaiting(slot);
  slot.op = Wait(std::string(KindName(slot.kind)) + "." + kind, unit);
}

void SimulatedMediation::ClearWaiting(Slot& slot) {
  if (slot.op) PendingOps::Remove(slot.op);
  // Zero means that nothing is waiting, which makes a repeated clear harmless.
  slot.op = 0;
}

// ---- start-up ------------------------------------------------------------------------------

void SimulatedMediation::SetSdkKey(const std::string& key) {
  Record("SetSdkKey", {{"key", Journal::Mask(key)}});
}

void SimulatedMediation::SetUserId(const std::string& id) {
  userId_ = id;
  Record("SetUserId", {{"id", Journal::Mask(id)}});  // a device id: kept out of files
}

void SimulatedMediation::Initialize() {
  Record("Initialize");
  // A repeat during the wait or after it is journalled but opens no second op.
  if (initialized_ || initOp_) return;
  initOp_ = Wait("initialize");
}

bool SimulatedMediation::CompleteInitialize() {
  if (!initOp_) {
    Log::Warning("ads: nothing is initialising");
    return false;
  }
  PendingOps::Remove(initOp_);
  initOp_ = 0;
  // Set before the event is raised, so that a handler can start loading right away instead of
  // being ignored.
  initialized_ = true;
  Record("OnInitialized");
  OnInitialized.Invoke();
  return true;
}

bool SimulatedMediation::IsTablet() const { return policy().tablet; }

void SimulatedMediation::ShowDebugger() { Record("ShowDebugger"); }

// ---- loads and shows ---------------------------------------------------------------------

void SimulatedMediation::Load(Kind kind, const std::string& unit) {
  auto args = UnitArgs(unit);
  const char* call = kind == Kind::Interstitial ? "LoadInterstitial" : "LoadRewardedAd";
  // An ignored load raises no event at all; the reason appears only in the journal.
  if (!initialized_) {
    args["ignored"] = "not initialised";
    Record(call, args);
    return;
  }
  Slot& slot = SlotFor(kind, unit);
  // Failure and hiding both bring the slot back to Idle, so a unit can be loaded again after
  // either. Until then a second load would disturb the advert in progress.
  if (slot.state != State::Idle) {
    args["ignored"] = "already loading, loaded or showing";
    Record(call, args);
    return;
  }
  // Extras set earlier through SetExtra are journalled with the load they apply to; ones set later
  // show up with the next load.
  if (!slot.extras.empty()) args["extras"] = slot.extras;
  Record(call, args);
  slot.state = State::Loading;
  SetWaiting(slot, "load", unit);
}

bool SimulatedMediation::IsInterstitialReady(const std::string& unit) const {
  const Slot* s = Find(unit);
  // The kind is compared too, so a rewarded unit never passes for a ready interstitial.
  return s && s->kind == Kind::Interstitial && s->state == State::Ready;
}

bool SimulatedMediation::IsRewardedAdReady(const std::string& unit) const {
  const Slot* s = Find(unit);
  return s && s->kind == Kind::Rewarded && s->state == State::Ready;
}

void SimulatedMediation::Show(Kind kind, const std::string& unit, const std::string& placement) {
  auto args = UnitArgs(unit);
  args["placement"] = placement;
  const char* call = kind == Kind::Interstitial ? "ShowInterstitial" : "ShowRewardedAd";
  Slot* slot = Find(unit);
  // A refused show leaves the slot alone: a unit that is still loading goes on loading and can be
  // shown once it is ready.
  if (!slot || slot->kind != kind || slot->state != State::Ready) {
    // As the real services do: nothing is shown and the display fails at once.
    args["refused"] = "not ready";
    Record(call, args);
    AdErrorInfo error{kAdNotReady, "Ad not ready", ""};
    // Filled by hand because an unknown unit has no slot to take the details from.
    AdInfo info;
    info.adUnitId = unit;
    info.format = FormatName(kind);
    info.placement = placement;
    Record("OnDisplayFailed",
           {{"unit", Journal::Mask(unit)}, {"code", error.code}, {"message", error.message}});
    EventsOf(kind).OnDisplayFailed.Invoke(unit, error, info);
    return;
  }
  Record(call, args);
  // Kept in the slot so that the events of this show carry the placement; the next load clears it.
  slot->info.placement = placement;
  // Reset for every show, which is what allows one reward each time.
  slot->rewardGiven = false;
  slot->state = State::Showing;
  SetWaiting(*slot, "show", unit);
}

void SimulatedMediation::SetExtra(Kind kind, const std::string& unit, const std::string& key,
                                  const std::string& value) {
  auto args = UnitArgs(unit);
  args["key"] = key;
  args["value"] = value;
  Record(std::string("Set") +
             (kind == Kind::Interstitial ? "Interstitial"
              : kind == Kind::Rewarded   ? "RewardedAd"
                                         : "Banner") +
             "ExtraParameter",
         args);
  // Works before initialisation and before the first load, since SlotFor makes the slot when
  // needed.
  SlotFor(kind, unit).extras[key] = value;
}

// ---- banners -----------------------------------------------------------------------------

void SimulatedMediation::CreateBanner(const std::string& unit, BannerPosition position) {
  auto args = UnitArgs(unit);
  args["position"] = PositionName(position);
  if (!initialized_) {
    args["ignored"] = "not initialised";
    Record("CreateBanner", args);
    return;
  }
  Record("CreateBanner", args);
  // An existing slot keeps its shown flag and width. A banner re-created after a failed load
  // therefore appears as soon as it loads, if it had been shown before.
  Slot& slot = SlotFor(Kind::Banner, unit);
  slot.created = true;
  slot.position = position;
  slot.state = State::Loading;
  SetWaiting(slot, "load", unit);
}

void SimulatedMediation::SetBannerWidth(const std::string& unit, float widthPixels) {
  auto args = UnitArgs(unit);
  args["width"] = widthPixels;
  Record("SetBannerWidth", args);
  // Journalled in every case, but applied only to a created banner; the same holds for moving,
  // showing and hiding.
  if (Slot* s = Find(unit); s && s->created) s->width = widthPixels;
  UpdateBannerView();
}

void SimulatedMediation::UpdateBannerPosition(const std::string& unit, BannerPosition position) {
  auto args = UnitArgs(unit);
  args["position"] = PositionName(position);
  Record("UpdateBannerPosition", args);
  if (Slot* s = Find(unit); s && s->created) s->position = position;
  UpdateBannerView();
}

void SimulatedMediation::ShowBanner(const std::string& unit) {
  Record("ShowBanner", UnitArgs(unit));
  // May come before the load has finished: the flag is kept, and ResolveLoaded brings the banner
  // up.
  if (Slot* s = Find(unit); s && s->created) s->shown = true;
  UpdateBannerView();
}

void SimulatedMediation::HideBanner(const std::string& unit) {
  Record("HideBanner", UnitArgs(unit));
  if (Slot* s = Find(unit); s && s->created) s->shown = false;
  UpdateBannerView();
}

void SimulatedMediation::DestroyBanner(const std::string& unit) {
  Record("DestroyBanner", UnitArgs(unit));
  if (Slot* s = Find(unit); s && s->kind == Kind::Banner) {
    // The op goes before its slot does; afterwards its id would be lost and the op would stay in
    // the pending list with no slot to resolve. The unit's extras vanish with the slot.
    ClearWaiting(*s);
    slots_.erase(unit);
  }
  UpdateBannerView();
}

void SimulatedMediation::UpdateBannerView() {
  // The view is built from scratch each time, so a banner that no longer meets every condition
  // below drops out of it. If several qualify, the last one in the order of slots_ is drawn.
  BannerView view;
  for (auto& [unit, s] : slots_)
    if (s.kind == Kind::Banner && s.created && s.shown && s.state == State::Ready) {
      view.visible = true;
      view.widthPixels = s.width;
      view.bottom = s.position == BannerPosition::BottomCenter;
    }
  AdOverlay::SetBanner(view);
}

bool SimulatedMediation::BannerShown(const std::string& unit) const {
  const Slot* s = Find(unit);
  // Being shown is not enough: a banner still loading has the flag set and yet nothing on screen.
  return s && s->created && s->shown && s->state == State::Ready;
}

float SimulatedMediation::BannerWidth(const std::string& unit) const {
  const Slot* s = Find(unit);
  return s ? s->width : 0;
}

std::string SimulatedMediation::ExtraParameter(const std::string& unit,
                                               const std::string& key) const {
  const Slot* s = Find(unit);
  if (!s) return {};
  auto it = s->extras.find(key);
  return it == s->extras.end() ? std::string() : it->second;
}

// ---- resolutions -------------------------------------------------------------------------

namespace {

// Returns false so that a resolver can warn and refuse in one statement.
bool NotWaiting(const std::string& what, const std::string& unit) {
  Log::Warning("ads: " + what + " for " + Journal::Mask(unit) + ", which is not waiting for it");
  return false;
}

}  // namespace

bool SimulatedMediation::ResolveLoaded(const std::string& unit, const std::string& network,
                                       const std::string& networkPlacement) {
  Slot* s = Find(unit);
  // A banner that is already up may be loaded again as a refresh; a full-screen advert must be in
  // Loading.
  bool refresh = s && s->kind == Kind::Banner && s->state == State::Ready;
  if (!s || (s->state != State::Loading && !refresh)) return NotWaiting("loaded", unit);
  s->state = State::Ready;
  s->info.networkName = network;
  s->info.networkPlacement = networkPlacement;
  // Placement and revenue belong to the previous advert and would otherwise be reported with the
  // new one.
  s->info.placement.clear();
  s->info.revenue = 0;
  ClearWaiting(*s);
  Kind kind = s->kind;
  if (kind == Kind::Banner) {
    // The refresh op is opened after the load op is cleared, and keeps the banner in the policy's
    // hands for as long as it exists.
    SetWaiting(*s, "refresh", unit);
    UpdateBannerView();
  }
  // Copied because a handler may destroy the banner or start another step, which removes or
  // changes the slot. The other resolvers copy for the same reason.
  AdInfo info = s->info;
  Record("OnLoaded",
         {{"kind", KindName(kind)}, {"unit", Journal::Mask(unit)}, {"network", network}});
  EventsOf(kind).OnLoaded.Invoke(unit, info);
  return true;
}

bool SimulatedMediation::ResolveLoadFailed(const std::string& unit, int code,
                                           const std::string& message,
                                           const std::string& networkMessage) {
  Slot* s = Find(unit);
  // Only a first load can fail; a banner that is up refuses this even while its refresh is
  // waiting.
  if (!s || s->state != State::Loading) return NotWaiting("load failed", unit);
  // Back to Idle before the event, so a handler can try the load again at once.
  s->state = State::Idle;
  ClearWaiting(*s);
  Kind kind = s->kind;
  if (kind == Kind::Banner) s->created = false;  // a new banner is created for the next try
  AdErrorInfo error{code, message, networkMessage};
  Record("OnLoadFailed", {{"kind", KindName(kind)},
                          {"unit", Journal::Mask(unit)},
                          {"code", code},
                          {"message", message},
                          {"networkMessage", networkMessage}});
  EventsOf(kind).OnLoadFailed.Invoke(unit, error);
  return true;
}

bool SimulatedMediation::ResolveDisplayed(const std::string& unit) {
  Slot* s = Find(unit);
  if (!s || s->state != State::Showing) return NotWaiting("displayed", unit);
  // Must be set before the overlay opens, as reward, revenue and hiding are accepted only in this
  // state.
  s->state = State::Displayed;
  SetWaiting(*s, "view", unit);
  Kind kind = s->kind;
  AdInfo info = s->info;
  const AdvertPolicy& p = kind == Kind::Rewarded ? policy().rewarded : policy().interstitial;
  AdOverlay::Open(kind == Kind::Rewarded ? FullScreenKind::Rewarded : FullScreenKind::Interstitial,
                  info.placement, p.showSeconds, kind == Kind::Rewarded ? "reward" : "",
                  [this, unit] {
                    // Looked up afresh on closing, since a slot pointer captured at opening might
                    // no longer be valid by then.
                    Slot* slot = Find(unit);
                    // The reward has to come before hiding, which takes the slot out of Displayed.
                    // One already given by a direct call isn't given twice.
                    if (slot && slot->kind == Kind::Rewarded && !slot->rewardGiven)
                      ResolveRewardReceived(unit);
                    ResolveHidden(unit);
                  });
  Record("OnDisplayed",
         {{"kind", KindName(kind)}, {"unit", Journal::Mask(unit)}, {"placement", info.placement}});
  EventsOf(kind).OnDisplayed.Invoke(unit, info);
  return true;
}

bool SimulatedMediation::ResolveDisplayFailed(const std::string& unit, const std::string& message,
                                              const std::string& networkMessage) {
  Slot* s = Find(unit);
  if (!s || s->state != State::Showing) return NotWaiting("display failed", unit);
  // The advert is spent although it never appeared, so the unit needs a new load before the next
  // show.
  s->state = State::Idle;
  ClearWaiting(*s);
  Kind kind = s->kind;
  AdInfo info = s->info;
  AdErrorInfo error{-1, message, networkMessage};
  Record("OnDisplayFailed", {{"kind", KindName(kind)},
                             {"unit", Journal::Mask(unit)},
                             {"code", error.code},
                             {"message", message}});
  EventsOf(kind).OnDisplayFailed.Invoke(unit, error, info);
  return true;
}

bool SimulatedMediation::ResolveClicked(const std::string& unit) {
  Slot* s = Find(unit);
  // Banners never reach Displayed, so for them Ready is the state in which clicks and revenue are
  // accepted.
  bool bannerUp = s && s->kind == Kind::Banner && s->state == State::Ready;
  if (!s || (s->state != State::Displayed && !bannerUp)) return NotWaiting("clicked", unit);
  Kind kind = s->kind;
  AdInfo info = s->info;
  Record("OnClicked", {{"kind", KindName(kind)}, {"unit", Journal::Mask(unit)}});
  EventsOf(kind).OnClicked.Invoke(unit, info);
  return true;
}

bool SimulatedMediation::ResolveRewardReceived(const std::string& unit, const AdReward& reward) {
  Slot* s = Find(unit);
  if (!s || s->kind != Kind::Rewarded || s->state != State::Displayed || s->rewardGiven)
    return NotWaiting("reward received", unit);
  // Marked before the event, so a handler that asks for the reward again is refused.
  s->rewardGiven = true;
  AdInfo info = s->info;
  Record("OnRewardReceived",
         {{"unit", Journal::Mask(unit)}, {"label", reward.label}, {"amount", reward.amount}});
  rewarded.OnRewardReceived.Invoke(unit, reward, info);
  return true;
}

bool SimulatedMediation::ResolveRevenuePaid(const std::string& unit, double usd) {
  Slot* s = Find(unit);
  bool bannerUp = s && s->kind == Kind::Banner && s->state == State::Ready;
  if (!s || (s->state != State::Displayed && !bannerUp)) return NotWaiting("revenue paid", unit);
  Kind kind = s->kind;
  AdInfo info = s->info;
  // The amount goes into the copy only. The slot keeps the zero set on loading, so a later
  // OnHidden reports no revenue even after 0.25 was paid.
  info.revenue = usd;
  info.revenuePrecision = "exact";
  Record("OnRevenuePaid", {{"kind", KindName(kind)},
                           {"unit", Journal::Mask(unit)},
                           {"revenue", usd},
                           {"network", info.networkName}});
  EventsOf(kind).OnRevenuePaid.Invoke(unit, info);
  return true;
}

bool SimulatedMediation::ResolveHidden(const std::string& unit) {
  Slot* s = Find(unit);
  if (!s || s->state != State::Displayed) return NotWaiting("hidden", unit);
  // Idle before the overlay closes and the event goes out: a handler can load the next advert at
  // once, and a second close is refused.
  s->state = State::Idle;
  ClearWaiting(*s);
  Kind kind = s->kind;
  AdInfo info = s->info;
  // The game comes back to the front before it hears that the advert was hidden.
  AdOverlay::Close();
  Record("OnHidden", {{"kind", KindName(kind)}, {"unit", Journal::Mask(unit)}});
  EventsOf(kind).OnHidden.Invoke(unit, info);
  return true;
}

// ---- policy ------------------------------------------------------------------------------

bool SimulatedMediation::ApplyFullScreenPolicy(const PendingOp& op, double waited, Slot& slot) {
  const AdvertPolicy& p = slot.kind == Kind::Rewarded ? policy().rewarded : policy().interstitial;
  // Copied because the first resolution removes the pending op, while the name is needed again for
  // the second.
  const std::string unit = op.unit;
  if (slot.state == State::Showing) {
    // Display follows on the first policy step after Show, with no waiting time. Revenue comes
    // second because it is refused until the advert is displayed.
    ResolveDisplayed(unit);
    if (p.revenue > 0) ResolveRevenuePaid(unit, p.revenue);
    return true;
  }
  if (slot.state == State::Displayed) {
    // A person closes it with the button; the headless viewer as soon as the countdown allows.
    if (AdOverlay::interactive() || waited < p.showSeconds) return false;
    // Closes through the overlay's button instead of calling ResolveHidden, so the headless run
    // takes the same route as a person, reward included.
    return AdOverlay::PressClose();
  }
  return false;
}

bool SimulatedMediation::ApplyPolicy(const PendingOp& op, double waited) {
  // Handled first because the start-up op belongs to no unit and has no slot to be found.
  if (op.id == initOp_) {
    if (waited < policy().sdkInitSeconds) return false;
    return CompleteInitialize();
  }
  Slot* slot = Find(op.unit);
  if (!slot) return false;
  const AdvertPolicy& p = slot->kind == Kind::Banner     ? policy().banner
                          : slot->kind == Kind::Rewarded ? policy().rewarded
                                                         : policy().interstitial;
  if (slot->state == State::Loading) {
    if (waited < p.loadSeconds) return false;
    // One draw per load decides between an advert and a no-fill failure, and only once the load
    // time has passed.
    if (!Draw(p.fillRate)) return ResolveLoadFailed(op.unit, kNoFill, "No fill", "no fill");
    // Copied for the revenue call below, as loading removes the op it came from.
    std::string unit = op.unit;
    ResolveLoaded(unit, policy().networkName);
    // A banner is on screen as soon as it loads, so its impression is paid at once.
    if (slot->kind == Kind::Banner && p.revenue > 0) ResolveRevenuePaid(unit, p.revenue);
    return true;
  }
  if (slot->kind == Kind::Banner) {
    // A hidden banner is never refreshed, however long its op has waited, so it earns nothing
    // while out of sight.
    if (slot->state != State::Ready || !slot->shown || waited < p.refreshSeconds) return false;
    std::string unit = op.unit;
    ResolveLoaded(unit, policy().networkName);
    if (p.revenue > 0) ResolveRevenuePaid(unit, p.revenue);
    return true;
  }
  return ApplyFullScreenPolicy(op, waited, *slot);
}

}  // namespace engine::sdk
