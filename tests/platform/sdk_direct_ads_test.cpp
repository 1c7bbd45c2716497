/*
 * Plays an ad network by hand and follows its answers across two threads. A Resolve call on the
 * simulation queues a callback, SdkThread::Drain runs it on the SDK thread, and OnMainThread hands
 * it over to the next Engine::Frame. A test therefore resolves, drains and runs a frame, in that
 * order, before it looks at the client's events. The pause and the full-screen overlay do not wait
 * for this: they change as soon as the advert is resolved as opened or closed.
 */
#include "platform/app/application.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/callback_guard.h"
#include "platform/sdk/simulated_direct_ad_network.h"
#include "sdk_fixture.h"

namespace engine::sdk::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kUnit = "pub-1234/5678901234";

// Game code as the app-open manager writes it: every network callback is carried to the main
// thread, and is dropped there once the component is gone.
class AppOpenClient : public Component {
  ENGINE_COMPONENT(AppOpenClient)
 public:
  void Load() {
    Sdk::directAds().LoadAppOpenAd(
        kUnit, AdRequest{},
        OnMainThread<std::shared_ptr<AppOpenAd>, const std::optional<DirectAdError>&>(
            this, [this](std::shared_ptr<AppOpenAd> loaded, const std::optional<DirectAdError>& e) {
              Note(e ? "load_failed:" + e->message : "loaded");
              ad = std::move(loaded);
            }));
  }
  // Call it after a load has delivered an advert. The handlers are added on each call, so showing
  // the same advert twice through here would note its events twice.
  void Show() {
    ad->OnOpened.Add(OnMainThread<>(this, [this] { Note("opened"); }));
    ad->OnPaid.Add(OnMainThread<const AdValue&>(this, [this](const AdValue& v) {
      Note("paid:" + std::to_string(v.valueMicros) + ":" + std::string(PrecisionName(v.precision)));
    }));
    // This handler is added without OnMainThread and so runs where the network raises the event.
    // It touches nothing but a flag.
    ad->OnClosed.Add([this] {
      closedOnSdkThread = SdkThread::IsCurrent();  // set where it is delivered
    });
    ad->OnClosed.Add(OnMainThread<>(this, [this] { Note("closed"); }));
    ad->Show();
  }
  // The thread is stamped when the handler runs, so "opened@main" shows that the hand-over took
  // place.
  void Note(const std::string& what) { events.push_back(what + "@" + Journal::ThreadName()); }

  std::shared_ptr<AppOpenAd> ad;
  std::vector<std::string> events;
  bool closedOnSdkThread = false;
};

class SdkDirectAds : public SdkTest {
 protected:
  // The base goes first because it starts the engine and the services that the next two lines use.
  void SetUp() override {
    SdkTest::SetUp();
    sim = &Sdk::simulatedDirectAds();
    client = GameObject::Create("AppOpen")->AddComponent<AppOpenClient>();
  }
  SimulatedDirectAdNetwork* sim = nullptr;
  AppOpenClient* client = nullptr;
};

TEST_F(SdkDirectAds, CallbacksComeOnTheSdkThreadAndReachTheGameOnTheMainThread) {
  bool initOnSdk = false;
  Sdk::directAds().Initialize(
      [&](const InitializationStatus& s) { initOnSdk = s.ready && SdkThread::IsCurrent(); });
  ASSERT_TRUE(sim->CompleteInitialize());
  SdkThread::Drain();
  EXPECT_TRUE(initOnSdk);

  client->Load();
  ASSERT_TRUE(sim->ResolveLoaded(kUnit));
  Engine::Frame();
  EXPECT_TRUE(client->events.empty());  // still on the SDK thread's queue
  SdkThread::Drain();
  EXPECT_TRUE(client->events.empty());  // delivered, waiting for the main thread
  Engine::Frame();
  EXPECT_THAT(client->events, ElementsAre("loaded@main"));
  ASSERT_TRUE(client->ad && client->ad->CanShow());

  client->Show();
  ASSERT_TRUE(sim->ResolveOpened());
  EXPECT_TRUE(Application::isPaused());
  EXPECT_EQ(AdOverlay::fullScreen().kind, FullScreenKind::AppOpen);
  ASSERT_TRUE(sim->ResolvePaid(3000, AdValuePrecision::Estimated));
  ASSERT_TRUE(sim->ResolveClosed());
  EXPECT_FALSE(Application::isPaused());
  SdkThread::Drain();
  EXPECT_TRUE(client->closedOnSdkThread);
  // One frame is enough for all three waiting events, and they keep the order they were raised in.
  Engine::Frame();
  EXPECT_THAT(client->events,
              ElementsAre("loaded@main", "opened@main", "paid:3000:Estimated@main", "closed@main"));
  EXPECT_FALSE(client->ad->CanShow());

  EXPECT_THAT(CallsOn("direct_ads"), ElementsAre("Initialize@main", "OnInitialized@sdk",
                                                 "LoadAppOpenAd@main", "OnLoaded@sdk", "Show@main",
                                                 "OnOpened@sdk", "OnPaid@sdk", "OnClosed@sdk"));
  EXPECT_EQ(Journal::Last("direct_ads", "LoadAppOpenAd").args["unit"], "***************1234");
}

TEST_F(SdkDirectAds, LoadFailureAndARefusedShowCarryTheirMessages) {
  client->Load();
  ASSERT_TRUE(sim->ResolveLoadFailed(kUnit, "No fill"));
  SdkThread::Drain();
  Engine::Frame();
  EXPECT_THAT(client->events, ElementsAre("load_failed:No fill@main"));

  client->Load();
  sim->ResolveLoaded(kUnit);
  SdkThread::Drain();
  Engine::Frame();
  std::vector<std::string> failures;
  // A plain handler runs during Drain, so no frame is needed before failures is read.
  client->ad->OnShowFailed.Add([&](const DirectAdError& e) { failures.push_back(e.message); });
  client->ad->Show();
  ASSERT_TRUE(sim->ResolveShowFailed("internal error"));
  client->ad->Show();  // used up: refused
  SdkThread::Drain();
  EXPECT_THAT(failures, ElementsAre("internal error", "ad not ready"));
  EXPECT_FALSE(Application::isPaused());
}

TEST_F(SdkDirectAds, ACallbackForADestroyedCallerIsDropped) {
  client->Load();
  sim->ResolveLoaded(kUnit);
  Destroy(client->gameObject());
  Engine::Frame();     // the object is gone at the end of this frame
  SdkThread::Drain();  // the network answers after that
  Engine::Frame();     // and the hand-over finds no caller
  // The journal shows that the network did answer, so the drop happened in the hand-over.
  EXPECT_EQ(Journal::Last("direct_ads", "OnLoaded").thread, "sdk");
  // Nothing ran into the dead component (the sanitizer build would say so).

  // The same for a main-thread service's answer.
  auto* probe = GameObject::Create("Probe")->AddComponent<AppOpenClient>();
  // Guard calls straight through on the current thread while its owner lives, without a drain or a
  // frame.
  auto guarded =
      Guard<const std::string&>(probe, [probe](const std::string& s) { probe->Note(s); });
  guarded("while alive");
  EXPECT_THAT(probe->events, ElementsAre("while alive@main"));
  DestroyImmediate(probe->gameObject());
  guarded("after");  // dropped

  // A destroyed advert raises nothing more.
  auto other = GameObject::Create("Other")->AddComponent<AppOpenClient>();
  other->Load();
  sim->ResolveLoaded(kUnit);
  SdkThread::Drain();
  Engine::Frame();
  other->Show();
  sim->ResolveOpened();
  // The opened event is already queued here but not yet drained. Destroying the advert turns it
  // into a journal entry marked as dropped, and the overlay is down afterwards.
  other->ad->Destroy();
  SdkThread::Drain();
  Engine::Frame();
  EXPECT_THAT(other->events, ElementsAre("loaded@main"));
  EXPECT_EQ(Journal::Last("direct_ads", "OnOpened").args["dropped"], "advert destroyed");
  EXPECT_FALSE(AdOverlay::fullScreen().visible);
}

}  // namespace
}  // namespace engine::sdk::test
