/*
 * Checks the SDK services other than adverts: consent, analytics, remote config, attribution,
 * device, review, haptics, toast and the debug console. Most tests make a call through the public
 * interface, let the matching simulated service succeed or fail it, then check the callback's
 * result and the state left behind. The journal gives a second view of the same calls, with
 * identifiers and tokens masked. A Resolve or Fail call needs a request waiting for it, so the
 * request has to come first.
 */
#include "platform/sdk/debug_console.h"
#include "platform/sdk/simulated_analytics.h"
#include "platform/sdk/simulated_consent.h"
#include "platform/sdk/simulated_device.h"
#include "sdk_fixture.h"

namespace engine::sdk::test {
namespace {

using ::testing::ElementsAre;

class SdkServices : public SdkTest {};

TEST_F(SdkServices, ConsentDecidesWhetherAdvertsMayBeRequested) {
  struct Case {
    const char* name;
    bool formRequired;
    bool granted;
    bool allowed;
  } cases[] = {
      {"no form needed", false, false, true},
      {"form accepted", true, true, true},
      {"form declined", true, false, false},
  };
  for (const auto& c : cases) {
    // Each case starts the SDK afresh, so consent given in one case cannot leak into the next. The
    // simulated service is fetched after the start for the same reason.
    Sdk::Start(SdkSettings{});
    auto& sim = Sdk::simulatedConsent();
    std::vector<std::string> steps;
    Sdk::consent().UpdateConsentInfo({}, [&](const std::optional<ConsentError>& e) {
      steps.push_back(e ? "update_error" : "updated");
      Sdk::consent().ShowFormIfRequired([&](const std::optional<ConsentError>& fe) {
        steps.push_back(fe ? "form_error" : "form_done");
      });
    });
    // Until the update is answered adverts are refused, even in the case where no form will be
    // needed.
    EXPECT_FALSE(Sdk::consent().AdsAllowed()) << c.name;
    ASSERT_TRUE(sim.ResolveUpdate(c.formRequired)) << c.name;
    // With no form required, ShowFormIfRequired calls back at once, so both steps are there
    // already after the update. With one, the second step waits for ResolveForm.
    if (c.formRequired) {
      EXPECT_THAT(steps, ElementsAre("updated")) << c.name;
      ASSERT_TRUE(sim.ResolveForm(c.granted)) << c.name;
    }
    // Declining is not an error: the form still ends with "form_done", and only AdsAllowed tells
    // the two answers apart.
    EXPECT_THAT(steps, ElementsAre("updated", "form_done")) << c.name;
    EXPECT_EQ(Sdk::consent().AdsAllowed(), c.allowed) << c.name;
  }
}

TEST_F(SdkServices, ConsentFailuresCarryTheirMessage) {
  auto& sim = Sdk::simulatedConsent();
  std::string error;
  Sdk::consent().UpdateConsentInfo(
      {}, [&](const std::optional<ConsentError>& e) { error = e ? e->message : "none"; });
  // A failed update still calls back, with the error filled in, and leaves adverts refused.
  ASSERT_TRUE(sim.FailUpdate("offline"));
  EXPECT_EQ(error, "offline");
  EXPECT_FALSE(Sdk::consent().AdsAllowed());
  EXPECT_EQ(Journal::Last("consent", "OnUpdated").args["error"], "offline");
}

TEST_F(SdkServices, AnalyticsReadinessComesOnTheSdkThreadAndEventsKeepParameterOrder) {
  auto& sim = Sdk::simulatedAnalytics();
  std::string status;
  bool onSdk = false;
  Sdk::analytics().CheckDependencies([&](DependencyStatus s) {
    status = DependencyStatusName(s);
    onSdk = SdkThread::IsCurrent();
  });
  ASSERT_TRUE(sim.ResolveDependencies(DependencyStatus::UpdateRequired));
  // Resolving only queues the answer for the SDK thread. The status stays empty until Drain has
  // let that thread run the callback.
  EXPECT_EQ(status, "");
  SdkThread::Drain();
  EXPECT_EQ(status, "UpdateRequired");
  EXPECT_TRUE(onSdk);

  Sdk::analytics().LogEvent(
      "ad_track",
      {{"action_name", "load"}, {"ad_format", "inter"}, {"session", 3}, {"value", 0.012}});
  Sdk::analytics().SetUserProperty("ram_device", "7812");
  Sdk::crashReporter().SetUserId("user-42");
  auto logged = Journal::Last("analytics", "LogEvent").args;
  EXPECT_EQ(logged["name"], "ad_track");
  // Comparing the dumped text checks the order of the parameters as well as the kind of each
  // value: 3 stays a whole number and 0.012 is not quoted.
  EXPECT_EQ(logged["params"].dump(),
            R"({"action_name":"load","ad_format":"inter","session":3,"value":0.012})");
  EXPECT_EQ(sim.UserProperty("ram_device"), "7812");
  EXPECT_EQ(Sdk::simulatedCrashReporter().userId(), "user-42");
  // The journal keeps the last four characters and stars the rest, so the seven of "user-42" give
  // three stars and "r-42". The simulated reporter above still holds the full id.
  EXPECT_EQ(Journal::Last("crash", "SetUserId").args["id"], "***r-42");
  EXPECT_EQ(DependencyStatusFromName("Available"), DependencyStatus::Available);
  // An unknown name maps to Other and does not fail.
  EXPECT_EQ(DependencyStatusFromName("nonsense"), DependencyStatus::Other);
}

TEST_F(SdkServices, RemoteConfigServesDefaultsUntilAFetchIsActivated) {
  auto& rc = Sdk::remoteConfig();
  auto& sim = Sdk::simulatedRemoteConfig();
  // Fetched values and active values are kept apart: a successful fetch changes the status, but
  // reads go on returning the defaults until Activate.
  rc.SetDefaults({{"interstitialAds_Interval", 30}, {"levelRateData", "3|8|15"}});
  std::vector<TaskEnd> ends;
  rc.Fetch(std::chrono::seconds(0), [&](TaskEnd e) { ends.push_back(e); });
  EXPECT_EQ(rc.info().lastFetchStatus, FetchStatus::Pending);
  ASSERT_TRUE(sim.ResolveFetchSucceeded({{"interstitialAds_Interval", 45}}));
  EXPECT_EQ(rc.info().lastFetchStatus, FetchStatus::Success);
  EXPECT_EQ(rc.GetValue("interstitialAds_Interval").LongValue(), 30);  // not active yet
  EXPECT_TRUE(rc.Activate());
  EXPECT_EQ(rc.GetValue("interstitialAds_Interval").LongValue(), 45);
  EXPECT_EQ(rc.GetValue("interstitialAds_Interval").source(), RemoteValueSource::Remote);
  // The fetch did not name this key, so its default survives the activation.
  EXPECT_EQ(rc.GetValue("levelRateData").StringValue(), "3|8|15");
  // A key with neither a default nor a fetched value reports the source Static.
  EXPECT_EQ(rc.GetValue("unknown").source(), RemoteValueSource::Static);

  auto until = Time::UtcNow() + std::chrono::hours(1);
  rc.Fetch(std::chrono::seconds(0), [&](TaskEnd e) { ends.push_back(e); });
  // Throttling ends the task as Faulted like any other failure; the reason and the end time in
  // info are what set it apart.
  ASSERT_TRUE(sim.ResolveFetchThrottled(until));
  EXPECT_EQ(rc.info().lastFetchStatus, FetchStatus::Failure);
  EXPECT_EQ(rc.info().lastFetchFailureReason, FetchFailureReason::Throttled);
  EXPECT_EQ(rc.info().throttledEndTime, until);
  rc.Fetch(std::chrono::seconds(0), [&](TaskEnd e) { ends.push_back(e); });
  ASSERT_TRUE(sim.ResolveFetchFailed("no network"));
  EXPECT_EQ(rc.info().lastFetchFailureReason, FetchFailureReason::Error);
  rc.Fetch(std::chrono::seconds(0), [&](TaskEnd e) { ends.push_back(e); });
  ASSERT_TRUE(sim.ResolveFetchCancelled());
  // Cancelling does not count as a failure: the status stays at the Pending set when the fetch
  // began, while the task itself ends as Cancelled.
  EXPECT_EQ(rc.info().lastFetchStatus, FetchStatus::Pending);
  EXPECT_FALSE(sim.ResolveFetchCancelled());  // answered once
  EXPECT_THAT(ends, ElementsAre(TaskEnd::Completed, TaskEnd::Faulted, TaskEnd::Faulted,
                                TaskEnd::Cancelled));
  EXPECT_EQ(rc.GetValue("interstitialAds_Interval").LongValue(), 45);  // failures keep values
}

// Reads never fail, they fall back: 0.25 as a long drops to 0, and "abc" as a number gives 0. Text
// is parsed for numbers, so "17" reads as 17, but as a boolean it is false although the number 42
// is true.
TEST(SdkRemoteValue, TypedReadsOfEachKindOfValue) {
  struct Case {
    nlohmann::json value;
    int64_t asLong;
    double asDouble;
    const char* asText;
    bool asBool;
  } cases[] = {
      {42, 42, 42.0, "42", true},    {0.25, 0, 0.25, "0.25", true},
      {"17", 17, 17.0, "17", false}, {"true", 0, 0.0, "true", true},
      {"abc", 0, 0.0, "abc", false}, {false, 0, 0.0, "false", false},
  };
  for (const auto& c : cases) {
    RemoteValue v(c.value, RemoteValueSource::Remote);
    EXPECT_EQ(v.LongValue(), c.asLong) << c.value;
    EXPECT_DOUBLE_EQ(v.DoubleValue(), c.asDouble) << c.value;
    EXPECT_EQ(v.StringValue(), c.asText) << c.value;
    EXPECT_EQ(v.BooleanValue(), c.asBool) << c.value;
  }
}

TEST_F(SdkServices, AttributionIdArrivesLaterAndTokensAreMasked) {
  auto& attribution = Sdk::attribution();
  EXPECT_EQ(attribution.DeviceId(), "");
  // The empty id above means the answer is still awaited, and the waiting request is listed by
  // name until it is resolved.
  EXPECT_THAT(PendingOps::Names(), ElementsAre("attribution/device_id"));
  ASSERT_TRUE(Sdk::simulatedAttribution().ResolveDeviceId("attr-device-9876"));
  EXPECT_EQ(attribution.DeviceId(), "attr-device-9876");
  attribution.TrackEvent("ab12cd");
  attribution.TrackAdRevenue({"halyard_sdk", 0.004, "USD", "Net A", "unit-00001234", "bottom"});
  EXPECT_EQ(Journal::Last("attribution", "TrackEvent").args["token"], "**12cd");
  auto revenue = Journal::Last("attribution", "TrackAdRevenue").args;
  // Masking keeps the length: the 13 characters of the unit become nine stars and the last four
  // digits. The source is written in full.
  EXPECT_EQ(revenue["unit"], "*********1234");
  EXPECT_EQ(revenue["source"], "halyard_sdk");
}

TEST_F(SdkServices, DeviceFactsAndAnIdThatSurvivesRuns) {
  auto& device = Sdk::device();
  EXPECT_GT(device.SystemMemoryMB(), 0);
  // Without an override the device reports the machine's real memory, so the test compares with a
  // fresh reading and not a fixed number.
  EXPECT_EQ(device.SystemMemoryMB(), ReadSystemMemoryMB());
  Sdk::simulatedDevice().SetSystemMemoryMB(2999);
  EXPECT_EQ(device.SystemMemoryMB(), 2999);
  EXPECT_EQ(device.ApplicationIdentifier(), "com.tervane.stunts");
  EXPECT_EQ(device.InternetReachability(), Reachability::LocalAreaNetwork);
  Sdk::simulatedDevice().SetReachability(Reachability::NotReachable);
  EXPECT_EQ(device.InternetReachability(), Reachability::NotReachable);

  std::string id = device.UniqueDeviceId();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(device.UniqueDeviceId(), id);
  // The id has to outlive the SDK run, so it must come back the same after a restart. The device
  // is fetched again, because the reference above belongs to the earlier run.
  Sdk::Start(SdkSettings{});  // the next run
  EXPECT_EQ(Sdk::device().UniqueDeviceId(), id);
  EXPECT_EQ(Journal::Last("device", "UniqueDeviceId").args["result"], Journal::Mask(id));

  Sdk::device().OpenURL("market://details?id=com.tervane.stunts");
  EXPECT_THAT(Sdk::simulatedDevice().openedUrls(),
              ElementsAre("market://details?id=com.tervane.stunts"));
  // The address is recorded but nothing is opened, which the journal states as launched false.
  EXPECT_EQ(Journal::Last("device", "OpenURL").args["launched"], false);
}

TEST_F(SdkServices, ReviewFlowAnswersLaterAndMayFail) {
  auto& review = Sdk::review();
  auto& sim = Sdk::simulatedReview();
  auto request = review.RequestReviewFlow();
  // Frames alone do not finish the request here; it waits for the simulated service to answer.
  Engine::RunFrames(60);
  EXPECT_FALSE(request->done);
  ASSERT_TRUE(sim.ResolveRequest());
  ASSERT_TRUE(request->done);
  EXPECT_FALSE(request->error);
  // The launch needs the result of the finished request, so the asserts above must hold before it
  // is read.
  auto launch = review.LaunchReviewFlow(request->result);
  ASSERT_TRUE(sim.ResolveLaunch("cancelled by the store"));
  ASSERT_TRUE(launch->done);
  // A launch that fails still counts as done, so a caller has to look at error as well as done.
  ASSERT_TRUE(launch->error);
  EXPECT_EQ(launch->error->message, "cancelled by the store");
  EXPECT_FALSE(sim.ResolveLaunch());  // nothing left waiting
}

TEST_F(SdkServices, HapticsToastAndConsoleAreJournalled) {
  Sdk::haptics().Vibrate();
  Sdk::haptics().VibratePeek();
  Sdk::haptics().VibratePattern({0, 1000, 1000, 1000, 1000}, -1);
  EXPECT_THAT(Journal::Calls("haptics"), ElementsAre("Vibrate", "VibratePeek", "VibratePattern"));
  EXPECT_EQ(Journal::Last("haptics", "VibratePattern").args["pattern"].dump(),
            "[0,1000,1000,1000,1000]");
  EXPECT_EQ(Journal::Last("haptics", "VibratePattern").args["repeat"], -1);

  Sdk::toast().Show("short message");
  EXPECT_EQ(Sdk::simulatedToast().Current(), "short message");
  // The toast lasts two seconds, or 120 frames, and the extra frame takes it past the end.
  Engine::RunFrames(2 * 60 + 1);
  EXPECT_EQ(Sdk::simulatedToast().Current(), "");

  int level = 0;
  int spaced = 0;
  // An option either has a getter and a setter, like Level, or an action to run, like Space; the
  // parts it lacks are null.
  DebugConsole::AddOptions("cheats", {{"Level", "Config Level", nullptr, [&] { return level; },
                                       [&](int v) { level = v; }},
                                      {"Space", "Space", [&] { ++spaced; }, nullptr, nullptr}});
  EXPECT_TRUE(DebugConsole::SetValue("Level", 12));
  EXPECT_EQ(DebugConsole::GetValue("Level"), 12);
  EXPECT_TRUE(DebugConsole::Invoke("Space"));
  EXPECT_FALSE(DebugConsole::Invoke("Level"));  // a property is not an operation
  EXPECT_FALSE(DebugConsole::Invoke("Nothing"));
  EXPECT_EQ(spaced, 1);
  // Only what took effect is journalled: the two refused Invoke calls and the GetValue read leave
  // no entry.
  EXPECT_THAT(Journal::Calls("console"), ElementsAre("AddOptions", "SetValue", "Invoke"));
}

}  // namespace
}  // namespace engine::sdk::test
