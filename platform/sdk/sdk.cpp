#include "platform/sdk/sdk.h"

#include <random>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/debug_console.h"
#include "platform/sdk/journal.h"
#include "platform/sdk/pending.h"
#include "platform/sdk/sdk_thread.h"
#include "platform/sdk/simulated_analytics.h"
#include "platform/sdk/simulated_bidder.h"
#include "platform/sdk/simulated_consent.h"
#include "platform/sdk/simulated_device.h"
#include "platform/sdk/simulated_direct_ad_network.h"
#include "platform/sdk/simulated_mediation.h"

namespace engine::sdk {
namespace {

// Steps the journal's clock and, in policy mode, the policy, once per frame.
class SdkSystem : public System {
 public:
  void OnFrameStart() override;
};

struct State {
  bool started = false;
  SdkMode mode = SdkMode::Scripted;
  SdkSettings settings;
  std::mt19937 rng{1};
  SdkSystem system;

  // Null before Start and after Stop, so reach them through Started, which fills them first.
  std::unique_ptr<SimulatedMediation> mediation;
  std::unique_ptr<SimulatedHeaderBidder> bidder;
  std::unique_ptr<SimulatedDirectAdNetwork> directAds;
  std::unique_ptr<SimulatedConsent> consent;
  std::unique_ptr<SimulatedAnalytics> analytics;
  std::unique_ptr<SimulatedCrashReporter> crash;
  std::unique_ptr<SimulatedRemoteConfig> remoteConfig;
  std::unique_ptr<SimulatedAttribution> attribution;
  std::unique_ptr<SimulatedDevice> device;
  std::unique_ptr<SimulatedToast> toast;
  std::unique_ptr<SimulatedHaptics> haptics;
  std::unique_ptr<SimulatedReview> review;

  // Each is null unless Replace set it, and wins over the simulator of the same service while set.
  // The crash reporter has none.
  std::shared_ptr<IMediation> mediationStandIn;
  std::shared_ptr<IHeaderBidder> bidderStandIn;
  std::shared_ptr<IDirectAdNetwork> directAdsStandIn;
  std::shared_ptr<IConsent> consentStandIn;
  std::shared_ptr<IAnalytics> analyticsStandIn;
  std::shared_ptr<IRemoteConfig> remoteConfigStandIn;
  std::shared_ptr<IAttribution> attributionStandIn;
  std::shared_ptr<IDevice> deviceStandIn;
  std::shared_ptr<IToast> toastStandIn;
  std::shared_ptr<IHaptics> hapticsStandIn;
  std::shared_ptr<IReview> reviewStandIn;
};

State& S() {
  static State s;
  return s;
}

// Called from both Start and Started, because the services may start before the engine runs; the
// first access after that registers the system. The GetSystem check keeps it from being added
// twice.
void EnsureSystem() {
  if (Engine::IsRunning() && !Engine::GetSystem<SdkSystem>()) Engine::AddSystem(&S().system);
}

// The implicit start uses Start's defaults: scripted mode and no journal files.
State& Started() {
  if (!S().started) Sdk::Start(SdkSettings{});
  EnsureSystem();
  return S();
}

void SdkSystem::OnFrameStart() {
  Journal::Tick();
  // In scripted mode only the clock is refreshed, and operations stay pending until a test
  // resolves them.
  if (S().started && S().mode == SdkMode::Policy) Sdk::ApplyPolicy();
}

nlohmann::ordered_json AdvertJson(const AdvertPolicy& p) {
  return {{"fillRate", p.fillRate},
          {"loadSeconds", p.loadSeconds},
          {"revenue", p.revenue},
          {"showSeconds", p.showSeconds}};
}

// One line per service, so every journal file of a run opens with what the run was given.
void JournalStart(const State& s) {
  const SdkPolicy& p = s.settings.policy;
  const char* mode = s.mode == SdkMode::Policy ? "policy" : "scripted";
  nlohmann::ordered_json keys = nlohmann::ordered_json::object();
  // Key names are written in full, their values only masked, since this entry may end up in a
  // file.
  for (auto& [name, value] : s.settings.keys) keys[name] = Journal::Mask(value);
  Journal::Write("ads", "Started",
                 {{"mode", mode},
                  {"fromFile", s.settings.fromFile},
                  {"keys", keys},
                  {"interstitial", AdvertJson(p.interstitial)},
                  {"rewarded", AdvertJson(p.rewarded)},
                  {"banner", AdvertJson(p.banner)},
                  {"tablet", p.tablet}});
  Journal::Write("bidder", "Started", {{"mode", mode}, {"fillRate", p.bidFillRate}});
  Journal::Write("direct_ads", "Started", {{"mode", mode}, {"appOpen", AdvertJson(p.appOpen)}});
  Journal::Write("consent", "Started",
                 {{"mode", mode}, {"required", p.consentRequired}, {"granted", p.consentGranted}});
  Journal::Write("analytics", "Started", {{"mode", mode}, {"dependencies", p.dependencyStatus}});
  // Only the number of remote values is recorded, not the values themselves.
  Journal::Write("remote_config", "Started",
                 {{"mode", mode}, {"fetch", p.fetchResult}, {"values", p.remoteValues.size()}});
  Journal::Write("attribution", "Started", {{"mode", mode}});
  Journal::Write("device", "Started",
                 {{"mode", mode},
                  {"application", s.settings.applicationIdentifier},
                  {"version", s.settings.applicationVersion},
                  {"memoryMB", ReadSystemMemoryMB()},
                  {"reachability", p.reachability},
                  {"screenWidth", Screen::width()}});
}

template <class I, class Sim>
I& Pick(const std::shared_ptr<I>& standIn, const std::unique_ptr<Sim>& sim) {
  // Both arguments refer to members of the static State, so it does not matter which the caller
  // evaluates first: by the time they are read here, Started has run and the simulator exists.
  if (standIn) return *standIn;
  return *sim;
}

}  // namespace

// ---- simulator base ----------------------------------------------------------------------

const SdkPolicy& Simulator::policy() { return S().settings.policy; }
// Reads the State directly instead of through Sdk::settings. While Start is still building the
// simulators, started is false, and going through Started would call Start again.
const SdkSettings& Simulator::settings() { return S().settings; }
bool Simulator::Draw(double chance) { return Sdk::Draw(chance); }

// ---- start and stop ----------------------------------------------------------------------

void Sdk::Start(SdkSettings settings, SdkMode mode, const std::filesystem::path& journalDir) {
  if (S().started) Stop();
  State& s = S();
  Journal::MarkMainThread();
  // Set before the simulators are built, so whatever is journaled from here on goes to the new
  // directory.
  Journal::SetDirectory(journalDir);
  s.settings = std::move(settings);
  s.mode = mode;
  // Reseeded on every start, so the same seed and the same sequence of draws give the same
  // results.
  s.rng.seed(s.settings.policy.seed);
  s.mediation = std::make_unique<SimulatedMediation>();
  s.bidder = std::make_unique<SimulatedHeaderBidder>();
  s.directAds = std::make_unique<SimulatedDirectAdNetwork>();
  s.consent = std::make_unique<SimulatedConsent>();
  s.analytics = std::make_unique<SimulatedAnalytics>();
  s.crash = std::make_unique<SimulatedCrashReporter>();
  s.remoteConfig = std::make_unique<SimulatedRemoteConfig>();
  s.attribution = std::make_unique<SimulatedAttribution>();
  s.device = std::make_unique<SimulatedDevice>();
  s.toast = std::make_unique<SimulatedToast>();
  s.haptics = std::make_unique<SimulatedHaptics>();
  s.review = std::make_unique<SimulatedReview>();
  // Scripted mode holds the SDK thread's work until a test drains it; policy mode lets it run.
  SdkThread::SetHeld(mode == SdkMode::Scripted);
  s.started = true;
  EnsureSystem();
  JournalStart(s);
}

void Sdk::Stop() {
  State& s = S();
  // The thread goes first, while the simulators that its queued work may use still exist.
  SdkThread::Stop();
  AdOverlay::Reset();
  PendingOps::Clear();
  s.mediation.reset();
  s.bidder.reset();
  s.directAds.reset();
  s.consent.reset();
  s.analytics.reset();
  s.crash.reset();
  s.remoteConfig.reset();
  s.attribution.reset();
  s.device.reset();
  s.toast.reset();
  s.haptics.reset();
  s.review.reset();
  s.mediationStandIn.reset();
  s.bidderStandIn.reset();
  s.directAdsStandIn.reset();
  s.consentStandIn.reset();
  s.analyticsStandIn.reset();
  s.remoteConfigStandIn.reset();
  s.attributionStandIn.reset();
  s.deviceStandIn.reset();
  s.toastStandIn.reset();
  s.hapticsStandIn.reset();
  s.reviewStandIn.reset();
  DebugConsole::Clear();
  // Comes after the simulators are gone, so an entry written during their teardown could still
  // reach its file. Entries in memory are kept.
  Journal::SetDirectory({});
  if (Engine::IsRunning()) Engine::RemoveSystem(&s.system);
  // The old settings and mode stay in the State, but the next call to Started replaces them with
  // defaults.
  s.started = false;
}

// This and mode only look and never start anything; settings and policy below do start the
// services.
bool Sdk::started() { return S().started; }
SdkMode Sdk::mode() { return S().mode; }
const SdkSettings& Sdk::settings() { return Started().settings; }
// Changes apply to the running start, except that the generator is seeded only in Start, so a new
// seed here does not restart the draws.
SdkPolicy& Sdk::policy() { return Started().settings.policy; }

// A chance of 0 or less, or 1 or more, is answered without taking a number from the generator, so
// such calls do not shift later draws. Otherwise a number from 0 up to 1 is drawn: with 0.25, a
// draw of 0.2 gives true and 0.25 gives false.
bool Sdk::Draw(double chance) {
  if (chance <= 0) return false;
  if (chance >= 1) return true;
  return std::uniform_real_distribution<double>(0, 1)(S().rng) < chance;
}

int Sdk::ApplyPolicy() {
  int resolved = 0;
  // Read once, so the whole pass measures against the same moment: an operation waiting since 10.0
  // with now at 12.5 has waited 2.5 seconds.
  double now = Time::clock().RealSeconds();
  // Walks a copy of the list, because answers may add or remove operations. Those added during the
  // pass wait for the next one.
  for (const PendingOp& op : PendingOps::All()) {
    const PendingOp* still = PendingOps::Find(op.id);  // an earlier answer may have ended it
    // An operation without an owner has nobody to apply the policy and stays pending.
    if (!still || !still->owner) continue;
    // Copied because the owner may remove the operation while answering, which would leave the
    // pointer into the list dangling.
    PendingOp copy = *still;
    if (copy.owner->ApplyPolicy(copy, now - copy.since)) ++resolved;
  }
  return resolved;
}

// ---- services ----------------------------------------------------------------------------

IMediation& Sdk::mediation() { return Pick(Started().mediationStandIn, S().mediation); }
IHeaderBidder& Sdk::bidder() { return Pick(Started().bidderStandIn, S().bidder); }
IDirectAdNetwork& Sdk::directAds() { return Pick(Started().directAdsStandIn, S().directAds); }
IConsent& Sdk::consent() { return Pick(Started().consentStandIn, S().consent); }
IAnalytics& Sdk::analytics() { return Pick(Started().analyticsStandIn, S().analytics); }
ICrashReporter& Sdk::crashReporter() { return *Started().crash; }
IRemoteConfig& Sdk::remoteConfig() { return Pick(Started().remoteConfigStandIn, S().remoteConfig); }
IAttribution& Sdk::attribution() { return Pick(Started().attributionStandIn, S().attribution); }
IDevice& Sdk::device() { return Pick(Started().deviceStandIn, S().device); }
IToast& Sdk::toast() { return Pick(Started().toastStandIn, S().toast); }
IHaptics& Sdk::haptics() { return Pick(Started().hapticsStandIn, S().haptics); }
IReview& Sdk::review() { return Pick(Started().reviewStandIn, S().review); }

SimulatedMediation& Sdk::simulatedMediation() { return *Started().mediation; }
SimulatedHeaderBidder& Sdk::simulatedBidder() { return *Started().bidder; }
SimulatedDirectAdNetwork& Sdk::simulatedDirectAds() { return *Started().directAds; }
SimulatedConsent& Sdk::simulatedConsent() { return *Started().consent; }
SimulatedAnalytics& Sdk::simulatedAnalytics() { return *Started().analytics; }
SimulatedCrashReporter& Sdk::simulatedCrashReporter() { return *Started().crash; }
SimulatedRemoteConfig& Sdk::simulatedRemoteConfig() { return *Started().remoteConfig; }
SimulatedAttribution& Sdk::simulatedAttribution() { return *Started().attribution; }
SimulatedDevice& Sdk::simulatedDevice() { return *Started().device; }
SimulatedToast& Sdk::simulatedToast() { return *Started().toast; }
SimulatedHaptics& Sdk::simulatedHaptics() { return *Started().haptics; }
SimulatedReview& Sdk::simulatedReview() { return *Started().review; }

void Sdk::Replace(std::shared_ptr<IMediation> s) { Started().mediationStandIn = std::move(s); }
void Sdk::Replace(std::shared_ptr<IHeaderBidder> s) { Started().bidderStandIn = std::move(s); }
void Sdk::Replace(std::shared_ptr<IDirectAdNetwork> s) {
  Started().directAdsStandIn = std::move(s);
}
void Sdk::Replace(std::shared_ptr<IConsent> s) { Started().consentStandIn = std::move(s); }
void Sdk::Replace(std::shared_ptr<IAnalytics> s) { Started().analyticsStandIn = std::move(s); }
void Sdk::Replace(std::shared_ptr<IRemoteConfig> s) {
  Started().remoteConfigStandIn = std::move(s);
}
void Sdk::Replace(std::shared_ptr<IAttribution> s) { Started().attributionStandIn = std::move(s); }
void Sdk::Replace(std::shared_ptr<IDevice> s) { Started().deviceStandIn = std::move(s); }
void Sdk::Replace(std::shared_ptr<IToast> s) { Started().toastStandIn = std::move(s); }
void Sdk::Replace(std::shared_ptr<IHaptics> s) { Started().hapticsStandIn = std::move(s); }
void Sdk::Replace(std::shared_ptr<IReview> s) { Started().reviewStandIn = std::move(s); }

}  // namespace engine::sdk
