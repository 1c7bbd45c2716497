#pragma once
// The game's way to its outside services. Game code reaches each service only through its
// interface here, so a test can swap in a scripted one (Replace). Behind each sits a simulator
// that journals every call (journal.h).
//
// Scripted mode (tests, and the default when nothing started the services): nothing completes
// by itself; a test resolves each pending operation through the simulator (simulated*()) and
// drains the SDK thread (SdkThread::Drain) to deliver callbacks that come from it.
// Policy mode (the running game): the settings' policy resolves pending operations as frames go
// by, the SDK thread runs freely, and the journal is also written to files.
#include <filesystem>
#include <memory>

#include "platform/sdk/analytics.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/consent.h"
#include "platform/sdk/device.h"
#include "platform/sdk/direct_ad_network.h"
#include "platform/sdk/header_bidder.h"
#include "platform/sdk/mediation.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/sdk_settings.h"

namespace engine::sdk {

class SimulatedMediation;
class SimulatedHeaderBidder;
class SimulatedDirectAdNetwork;
class SimulatedConsent;
class SimulatedAnalytics;
class SimulatedCrashReporter;
class SimulatedRemoteConfig;
class SimulatedAttribution;
class SimulatedDevice;
class SimulatedToast;
class SimulatedHaptics;
class SimulatedReview;

enum class SdkMode { Scripted, Policy };

class Sdk {
 public:
  // (Re)creates every simulator with these settings. `journalDir` non-empty also writes the
  // journal files there. Call on the main thread.
  static void Start(SdkSettings settings, SdkMode mode = SdkMode::Scripted,
                    const std::filesystem::path& journalDir = {});
  // Drops the simulators, their pending operations and the SDK thread's queue.
  static void Stop();
  static bool started();
  static SdkMode mode();
  static const SdkSettings& settings();
  // Tests may change the policy of a running start.
  static SdkPolicy& policy();

  static IMediation& mediation();
  static IHeaderBidder& bidder();
  static IDirectAdNetwork& directAds();
  static IConsent& consent();
  static IAnalytics& analytics();
  static ICrashReporter& crashReporter();
  static IRemoteConfig& remoteConfig();
  static IAttribution& attribution();
  static IDevice& device();
  static IToast& toast();
  static IHaptics& haptics();
  static IReview& review();

  // The simulators behind the interfaces (tests resolve through them).
  static SimulatedMediation& simulatedMediation();
  static SimulatedHeaderBidder& simulatedBidder();
  static SimulatedDirectAdNetwork& simulatedDirectAds();
  static SimulatedConsent& simulatedConsent();
  static SimulatedAnalytics& simulatedAnalytics();
  static SimulatedCrashReporter& simulatedCrashReporter();
  static SimulatedRemoteConfig& simulatedRemoteConfig();
  static SimulatedAttribution& simulatedAttribution();
  static SimulatedDevice& simulatedDevice();
  static SimulatedToast& simulatedToast();
  static SimulatedHaptics& simulatedHaptics();
  static SimulatedReview& simulatedReview();

  // A scripted stand-in for one service; null goes back to the simulator.
  static void Replace(std::shared_ptr<IMediation> service);
  static void Replace(std::shared_ptr<IHeaderBidder> service);
  static void Replace(std::shared_ptr<IDirectAdNetwork> service);
  static void Replace(std::shared_ptr<IConsent> service);
  static void Replace(std::shared_ptr<IAnalytics> service);
  static void Replace(std::shared_ptr<IRemoteConfig> service);
  static void Replace(std::shared_ptr<IAttribution> service);
  static void Replace(std::shared_ptr<IDevice> service);
  static void Replace(std::shared_ptr<IToast> service);
  static void Replace(std::shared_ptr<IHaptics> service);
  static void Replace(std::shared_ptr<IReview> service);

  // Runs the policy once over the pending operations (the engine does it every frame in policy
  // mode; tests of the policy call it). Returns how many it resolved.
  static int ApplyPolicy();
  // True with this chance, from the policy's seeded generator.
  static bool Draw(double chance);
};

}  // namespace engine::sdk
