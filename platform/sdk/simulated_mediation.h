/*
 * Stands in for an ad network whose outcomes are supplied from outside. Load, show and
 * extra-parameter calls for interstitials and rewarded ads, and the extra parameters of banners,
 * run through private helpers that take a Kind, so the formats share one path. What is remembered
 * of an ad unit sits in a slot, in a single map keyed by the unit id. The slot's state and pending
 * operation tie a request to the Resolve call that answers it later, so a unit must have been
 * asked for before it can be resolved.
 */
#pragma once
// The mediation service simulated. Calls and callbacks are journalled under "ads". Every load,
// show and the start-up wait until resolved: by a test through the Resolve operations, or in
// the running game by the policy (fill rate, latency, revenue, the overlay's countdown).
#include <map>
#include <string>

#include "platform/sdk/mediation.h"
#include "platform/sdk/simulator.h"

namespace engine::sdk {

// The game talks to the IMediation side, while the Simulator base supplies Record and Wait. Wait
// passes this object's address to PendingOps as the policy target, which is why ApplyPolicy is
// overridden here.
class SimulatedMediation : public IMediation, public Simulator {
 public:
  // The name also labels this service's pending operations, because Wait hands it to
  // PendingOps::Add.
  SimulatedMediation() : Simulator("ads") {}

  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& id) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  bool IsTablet() const override;
  void ShowDebugger() override;

  void LoadInterstitial(const std::string& unit) override { Load(Kind::Interstitial, unit); }
  bool IsInterstitialReady(const std::string& unit) const override;
  void ShowInterstitial(const std::string& unit, const std::string& placement) override {
    Show(Kind::Interstitial, unit, placement);
  }
  void SetInterstitialExtraParameter(const std::string& unit, const std::string& key,
                                     const std::string& value) override {
    SetExtra(Kind::Interstitial, unit, key, value);
  }
  void LoadRewardedAd(const std::string& unit) override { Load(Kind::Rewarded, unit); }
  bool IsRewardedAdReady(const std::string& unit) const override;
  void ShowRewardedAd(const std::string& unit, const std::string& placement) override {
    Show(Kind::Rewarded, unit, placement);
  }
  void SetRewardedAdExtraParameter(const std::string& unit, const std::string& key,
                                   const std::string& value) override {
    SetExtra(Kind::Rewarded, unit, key, value);
  }
  void CreateBanner(const std::string& unit, BannerPosition position) override;
  void SetBannerWidth(const std::string& unit, float widthPixels) override;
  void UpdateBannerPosition(const std::string& unit, BannerPosition position) override;
  void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                               const std::string& value) override {
    SetExtra(Kind::Banner, unit, key, value);
  }
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;

  // ---- resolutions (tests, and the policy in the running game) ----
  // Each returns false, with a log line, when nothing of that kind is waiting for the unit.
  bool CompleteInitialize();
  bool ResolveLoaded(const std::string& unit, const std::string& network = "Sim Network",
                     const std::string& networkPlacement = "sim-placement");
  bool ResolveLoadFailed(const std::string& unit, int code, const std::string& message,
                         const std::string& networkMessage = {});
  bool ResolveDisplayed(const std::string& unit);
  bool ResolveDisplayFailed(const std::string& unit, const std::string& message,
                            const std::string& networkMessage = {});
  bool ResolveClicked(const std::string& unit);
  // The default reward lets a test that only cares about the grant leave out the label and amount.
  bool ResolveRewardReceived(const std::string& unit, const AdReward& reward = {"coins", 1});
  bool ResolveRevenuePaid(const std::string& unit, double usd);
  bool ResolveHidden(const std::string& unit);

  // ---- what a test can inspect ----
  std::string ExtraParameter(const std::string& unit, const std::string& key) const;
  bool BannerShown(const std::string& unit) const;
  float BannerWidth(const std::string& unit) const;
  // Returns a copy, so a test may keep it after SetUserId is called again.
  std::string userId() const { return userId_; }

  bool ApplyPolicy(const PendingOp& op, double waited) override;

 private:
  // Banner is listed beside the full-screen kinds because banner extra parameters go through the
  // same SetExtra.
  enum class Kind { Interstitial, Rewarded, Banner };
  enum class State { Idle, Loading, Ready, Showing, Displayed };
  // One struct serves all formats; the fields below the banner note keep their defaults for a
  // full-screen unit.
  struct Slot {
    Kind kind = Kind::Interstitial;
    State state = State::Idle;
    // Starts at 0, as initOp_ does, before an operation has been registered for the unit.
    int op = 0;
    AdInfo info;
    std::map<std::string, std::string> extras;
    bool rewardGiven = false;
    // Banners.
    bool created = false;
    // Separate from created, so a banner can exist while it is hidden.
    bool shown = false;
    // In pixels, as SetBannerWidth takes it; 0 until a width is set.
    float width = 0;
    BannerPosition position = BannerPosition::BottomCenter;
  };

  void Load(Kind kind, const std::string& unit);
  void Show(Kind kind, const std::string& unit, const std::string& placement);
  void SetExtra(Kind kind, const std::string& unit, const std::string& key,
                const std::string& value);
  // A pointer result leaves room for "no such unit"; SlotFor returns a reference and so has to
  // yield a slot.
  Slot* Find(const std::string& unit);
  const Slot* Find(const std::string& unit) const;
  Slot& SlotFor(Kind kind, const std::string& unit);
  // The kind here is text, as Wait expects, and not the Kind enum the other helpers take.
  void SetWaiting(Slot& slot, const char* kind, const std::string& unit);
  void ClearWaiting(Slot& slot);
  void UpdateBannerView();
  MediationAdEvents& EventsOf(Kind kind);
  static const char* KindName(Kind kind);
  static const char* FormatName(Kind kind);
  nlohmann::ordered_json UnitArgs(const std::string& unit) const;
  bool ApplyFullScreenPolicy(const PendingOp& op, double waited, Slot& slot);

  bool initialized_ = false;
  int initOp_ = 0;
  std::string userId_;
  // The key is the unit id alone, so one id cannot hold an interstitial and a banner side by side.
  // Map nodes do not move, so a Slot reference stays valid while other units are added.
  std::map<std::string, Slot> slots_;
};

}  // namespace engine::sdk
