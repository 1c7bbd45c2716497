/*
 * Drives the loading overlay through its start-up, scene and level transitions on simulated time
 * and samples what a player would see: opacity, logo fill, banner and active scene. A test starts
 * a transition, runs frames up to chosen moments and checks both sides of an expected change,
 * while callbacks append to a shared event list that shows order and repetition. Interstitials go
 * through the simulated mediation, and one that is shown stays open until the test resolves it as
 * displayed and then hidden. Several switches are static, so the fixture puts them back after each
 * test.
 */
#include "foundation/loading/loading_ui_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/profile/user_data.h"
#include "foundation/services/remote_config_control.h"
#include "foundation/services/scene_index.h"
#include "modes/track_game_play.h"
#include "monetization/ad_manager.h"
#include "monetization/ads_utility.h"
#include "platform/sdk/simulated_mediation.h"
#include "tests/foundation/services/services_fixture.h"

namespace tervane {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::SceneManager;
using engine::sdk::Journal;
using engine::sdk::Sdk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Settings hands this unit to the SDK, and the helpers load and resolve the same one; with two
// different ids the tests would act on another advert than the overlay's.
constexpr const char* kInter = "inter-unit-0001";

// One object that lives in the scene it was made in, for actions that belong to a scene.
class SceneResident : public engine::Component {
  ENGINE_COMPONENT(SceneResident)
};

class LoadingOverlayTest : public testing::ServicesTest {
 protected:
  engine::sdk::SdkSettings Settings() override {
    engine::sdk::SdkSettings s;
    s.keys[AdManager::kInterstitialUnitKey] = kInter;
    s.keys[AdManager::kBannerUnitKey] = "banner-unit-0003";
    return s;
  }

  void SetUp() override {
    ServicesTest::SetUp();
    // Home 0 and track 1 hold one resident each; the others are empty.
    SceneManager::ClearBuild();
    // The order of the names gives the build indexes, Home 0 to Fly 4. Each of the five scenes
    // gets a resident of its own, so a changed Resident() reveals a scene load.
    for (const char* name : {"Home", "Track", "Free", "Race", "Fly"})
      SceneManager::AddToBuild(name, [](engine::Scene&) {
        GameObject::Create("Resident")->AddComponent<SceneResident>();
      });
    SceneManager::SetAsyncLoadFrames(3);
    // The frame after the load puts the home scene in place before the overlay is built and the
    // start time is taken.
    SceneManager::LoadScene(SceneIndex::garageSceneIndex);
    Engine::Frame();
    overlay = MakeOverlay();
    profile = std::make_shared<UserData>();
    profile->session = 1;
    UserData::current = profile;
    start = Now();
    // Tests replace this hook with lambdas that capture their locals by reference, so TearDown has
    // to restore it before another test can call it.
    defaultAppOpen = LoadingUIController::showAppOpenAd;
  }
  void TearDown() override {
    LoadingUIController::showAppOpenAd = defaultAppOpen;
    LoadingUIController::IsTransitionCompleted = true;
    RemoteConfigControl::forcePlayFirstSession = false;
    UserData::current.reset();
    ServicesTest::TearDown();
  }

  static LoadingUIController* MakeOverlay() {
    GameObject* root = GameObject::Create("Overlay");
    // The root stays inactive until both references are set, so whatever the controller does on
    // activation finds them.
    root->SetActive(false);
    auto* controller = root->AddComponent<LoadingUIController>();
    GameObject* canvas = GameObject::Create("Canvas", root->transform());
    controller->canvasGroup = canvas->AddComponent<engine::CanvasGroup>();
    controller->logoImage =
        GameObject::Create("Logo", canvas->transform())->AddComponent<engine::Image>();
    canvas->SetActive(false);
    root->SetActive(true);
    return controller;
  }

  // Real time rather than game time, so RunTo also makes progress at a time scale of 0.
  static double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }
  // Runs frames until `seconds` have passed since the test's start.
  void RunTo(double seconds) {
    // The target counts from start, not from the last call: RunTo(2.15) after RunTo(1.95) runs
    // about 0.2 seconds more. It can overshoot by part of a frame, so the checks need a margin
    // around each change.
    Engine::RunUntil([&] { return Now() - start >= seconds; });
  }
  bool Up() const { return overlay->canvasGroup->gameObject()->activeSelf(); }
  float Alpha() const { return overlay->canvasGroup->alpha; }
  float Fill() const { return overlay->logoImage->fillAmount(); }
  static bool BannerShown() { return AdsUtility::IsBannerVisible(); }
  static SceneResident* Resident() { return engine::FindObjectOfType<SceneResident>(); }

  static engine::sdk::SimulatedMediation& Mediation() { return Sdk::simulatedMediation(); }
  // The mediation service is up and has an interstitial ready.
  static void InterstitialReady() {
    if (!Mediation().IsInitialized()) {
      Mediation().Initialize();
      ASSERT_TRUE(Mediation().CompleteInitialize());
    }
    // An interstitial left over from an earlier pass is reused, such as the one that a
    // first-session load of the track does not show.
    if (Mediation().IsInterstitialReady(kInter)) return;
    Mediation().LoadInterstitial(kInter);
    ASSERT_TRUE(Mediation().ResolveLoaded(kInter));
  }
  // The placements of the interstitials asked for, refused ones marked.
  static std::vector<std::string> Interstitials() {
    std::vector<std::string> out;
    for (auto& e : Journal::Entries("ads")) {
      if (e.call != "ShowInterstitial") continue;
      out.push_back(e.args.value("placement", std::string()) +
                    (e.args.contains("refused") ? " refused" : ""));
    }
    return out;
  }

  LoadingUIController::AppOpenAdvert defaultAppOpen;
  LoadingUIController* overlay = nullptr;
  std::shared_ptr<UserData> profile;
  double start = 0;
  std::vector<std::string> events;
};

TEST_F(LoadingOverlayTest, FirstLaunchHoldsTwoSecondsFadesOutAndThenCompletes) {
  bool askedAppOpen = false;
  // This hook completes at once, so an unexpected request would not stall the overlay but show up
  // in askedAppOpen.
  LoadingUIController::showAppOpenAd = [&](LoadingUIController::Action done, const std::string&) {
    askedAppOpen = true;
    done();
  };
  overlay->PlayStartLoadingWithSceneTransition(2, SceneIndex::trackSceneIndex,
                                               [&] { events.push_back("complete"); });
  EXPECT_TRUE(Up());
  EXPECT_EQ(Alpha(), 1);
  EXPECT_EQ(Fill(), 0);
  EXPECT_FALSE(BannerShown());
  // The hold ends at 2 seconds; the overlay is partly faded at 2.15 and gone by 2.4. The
  // first-open key is written at the end of the hold, not at the start.
  RunTo(1.95);
  EXPECT_EQ(Alpha(), 1);
  EXPECT_FALSE(engine::Prefs::HasKey(LoadingUIController::kFirstOpenKey));
  RunTo(2.15);
  EXPECT_TRUE(engine::Prefs::HasKey(LoadingUIController::kFirstOpenKey));
  EXPECT_EQ(engine::Prefs::GetInt(LoadingUIController::kFirstOpenKey), 1);
  EXPECT_GT(Alpha(), 0);
  EXPECT_LT(Alpha(), 1);
  EXPECT_THAT(events, IsEmpty()) << "the completion waits for the fade";
  EXPECT_FALSE(BannerShown());
  RunTo(2.4);
  EXPECT_THAT(events, ElementsAre("complete"));
  EXPECT_FALSE(Up());
  EXPECT_TRUE(overlay->fadeOutCompleted);
  EXPECT_TRUE(BannerShown());
  EXPECT_FALSE(askedAppOpen);
  // The scene index passed in matters for a forced first level; without that switch the home scene
  // stays.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), SceneIndex::garageSceneIndex);
  RunTo(5);
  EXPECT_THAT(events, ElementsAre("complete")) << "once";
}

TEST_F(LoadingOverlayTest, LaterLaunchFillsTheLogoAndWaitsForTheAppOpenAdvert) {
  engine::Prefs::SetInt(LoadingUIController::kFirstOpenKey, 1);
  std::vector<std::string> placements;
  LoadingUIController::Action advertDone;
  LoadingUIController::showAppOpenAd = [&](LoadingUIController::Action done,
                                           const std::string& placement) {
    placements.push_back(placement);
    // Kept instead of called, so the overlay has to wait until the test itself ends the advert.
    advertDone = std::move(done);
  };
  overlay->PlayStartLoadingWithSceneTransition(2, SceneIndex::trackSceneIndex,
                                               [&] { events.push_back("complete"); });
  // The fill runs from 2.5 to 4.0 seconds, so 3.25 is its middle: (3.25 - 2.5) / 1.5 = 0.5. The
  // advert is requested about two seconds after the logo is full, at 6.
  RunTo(2.45);
  EXPECT_EQ(Fill(), 0) << "the fill starts half a second after the hold";
  RunTo(3.25);
  EXPECT_NEAR(Fill(), 0.5f, 0.03f);
  RunTo(4.05);
  EXPECT_EQ(Fill(), 1);
  RunTo(5.95);
  EXPECT_THAT(placements, IsEmpty());
  RunTo(6.05);
  EXPECT_THAT(placements, ElementsAre("APPOPENAD_OPEN_GAME"));
  RunTo(9);
  EXPECT_TRUE(Up());
  EXPECT_EQ(Alpha(), 1) << "opaque while the advert is up";
  EXPECT_THAT(events, IsEmpty());
  EXPECT_FALSE(BannerShown());

  advertDone();
  RunTo(9.4);
  EXPECT_THAT(events, ElementsAre("complete"));
  EXPECT_FALSE(Up());
  EXPECT_TRUE(BannerShown());
}

TEST_F(LoadingOverlayTest, ForcedFirstLevelLoadsTrackLevelOneAndDropsTheHomeSceneCompletion) {
  struct Case {
    const char* name;
    int session;
    int levelTrack;
    bool forced;
  };
  // Three conditions have to hold together: the remote switch, session 1 and track level 1. The
  // second and third rows each break one of them.
  const Case cases[] = {
      {"forced", 1, 1, true},
      {"second session", 2, 1, false},
      {"past level one", 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous pass wrote this key at the end of its hold; left in place, it would send the
    // next pass down the later-launch path.
    engine::Prefs::DeleteKey(LoadingUIController::kFirstOpenKey);
    SceneManager::LoadScene(SceneIndex::garageSceneIndex);
    Engine::Frame();
    start = Now();
    RemoteConfigControl::forcePlayFirstSession = true;
    profile->session = c.session;
    profile->levelTrack = c.levelTrack;
    // Starts away from 0, so that the forced path's reset is visible and the other two cases can
    // show the value unchanged.
    TrackGamePlay::trackLevelIndex = 4;
    events.clear();
    // The load then runs from 2.0 to about 2.2 seconds, which puts 2.1 inside it and 2.3 after it;
    // the fixture's three frames would be over by 2.1.
    SceneManager::SetAsyncLoadFrames(12);  // a level's scene takes a fifth of a second

    // Fetched after the reload above, since a reloaded home scene has a new resident. As the
    // caller argument it ties the completion to the scene: once it is destroyed, the completion is
    // dropped.
    SceneResident* home = Resident();
    overlay->PlayStartLoadingWithSceneTransition(
        2, SceneIndex::trackSceneIndex, [&] { events.push_back("home completion"); }, home);
    RunTo(2.1);
    if (c.forced) {
      EXPECT_EQ(TrackGamePlay::trackLevelIndex, 0);
      EXPECT_EQ(Alpha(), 1) << "the fade waits for the level's scene";
      RunTo(2.3);
      EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), SceneIndex::trackSceneIndex);
    } else {
      EXPECT_EQ(TrackGamePlay::trackLevelIndex, 4);
      EXPECT_LT(Alpha(), 1);
    }
    RunTo(2.8);
    EXPECT_FALSE(Up());
    EXPECT_TRUE(BannerShown());
    // The home scene that handed in the completion is gone in the forced case.
    if (c.forced)
      EXPECT_THAT(events, IsEmpty());
    else
      EXPECT_THAT(events, ElementsAre("home completion"));
  }
}

TEST_F(LoadingOverlayTest, ACompletionWithoutACallerRunsAfterAForcedFirstLevel) {
  RemoteConfigControl::forcePlayFirstSession = true;
  // No caller is passed, so there is nothing whose destruction could cancel the completion when
  // the home scene is replaced.
  overlay->PlayStartLoadingWithSceneTransition(2, SceneIndex::trackSceneIndex,
                                               [&] { events.push_back("complete"); });
  RunTo(2.6);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), SceneIndex::trackSceneIndex);
  EXPECT_THAT(events, ElementsAre("complete"));
  EXPECT_EQ(LoadingUIController::Instance(), overlay) << "the overlay survived the load";
}

TEST_F(LoadingOverlayTest, SceneTransitionShowsTheInterstitialFromSessionTwoAndAlwaysOnTheWayHome) {
  struct Case {
    int session;
    int scene;
    const char* placement;
    bool advert;
  };
  // Only the first row has no advert: session 1, and not bound for the garage. The third row shows
  // that the way home overrides the session rule.
  const Case cases[] = {
      {1, SceneIndex::trackSceneIndex, "load_track", false},
      {2, SceneIndex::trackSceneIndex, "load_track", true},
      {1, SceneIndex::garageSceneIndex, "load_garage", true},
      {3, SceneIndex::raceStyleSceneIndex, "load_race", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement + std::string(" in session ") + std::to_string(c.session));
    profile->session = c.session;
    InterstitialReady();
    Journal::Clear();
    start = Now();
    SceneResident* before = Resident();
    overlay->PlayLoadingSceneTransition(c.scene, c.placement);
    EXPECT_TRUE(Up());
    EXPECT_EQ(Alpha(), 0);
    EXPECT_FALSE(BannerShown());
    RunTo(0.2);
    EXPECT_GT(Alpha(), 0);
    EXPECT_LT(Alpha(), 1);
    EXPECT_EQ(Resident(), before) << "the load waits for the fade-in";
    // The load takes three frames once the overlay is opaque, so by 0.45 both the fade-in and the
    // scene change are done.
    RunTo(0.45);
    EXPECT_TRUE(overlay->fadeInCompleted);
    EXPECT_NE(Resident(), before) << "the scene was replaced behind the opaque overlay";
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), c.scene);
    RunTo(1.85);
    EXPECT_THAT(Interstitials(), IsEmpty()) << "the full-dark hold comes first";
    RunTo(2.1);
    if (c.advert) {
      EXPECT_THAT(Interstitials(), ElementsAre(c.placement));
      RunTo(5);
      EXPECT_EQ(Alpha(), 1) << "opaque until the advert closes";
      EXPECT_FALSE(BannerShown());
      ASSERT_TRUE(Mediation().ResolveDisplayed(kInter));
      ASSERT_TRUE(Mediation().ResolveHidden(kInter));
    } else {
      EXPECT_THAT(Interstitials(), IsEmpty());
    }
    // The fade-out begins when the advert closes, so the clock is restarted here.
    start = Now();
    RunTo(0.4);
    EXPECT_FALSE(Up());
    EXPECT_TRUE(overlay->fadeOutCompleted);
    EXPECT_TRUE(BannerShown());
  }
}

TEST_F(LoadingOverlayTest, LevelTransitionWaitsForTheAdvertThenTheLoaderBeforeFadingOut) {
  // Fade-in 0.2, fade-out 0.6, full-dark 1.0. The three differ, so the times below reveal which
  // one is in use: the level's fade lasts 0.6, while the advert comes at 0.2 + 1.0 = 1.2 and not
  // at 0.6 + 1.0 = 1.6.
  overlay->SetDurations(0.2f, 0.6f, 1.0f);
  InterstitialReady();
  Journal::Clear();
  // Set to false beforehand, so that the check after the call proves the transition itself raises
  // it.
  LoadingUIController::IsTransitionCompleted = false;
  SceneResident* caller = Resident();
  overlay->PlayLoadingLevelTransition(
      [&] {
        events.push_back("level change");
        LoadingUIController::IsTransitionCompleted = false;  // the loader starts
      },
      "next_track", false, caller);
  EXPECT_TRUE(LoadingUIController::IsTransitionCompleted) << "set when the transition starts";
  RunTo(0.3);
  EXPECT_LT(Alpha(), 1) << "a level's fade-in takes the fade-out duration";
  RunTo(0.65);
  EXPECT_EQ(Alpha(), 1);
  RunTo(1.15);
  EXPECT_THAT(Interstitials(), IsEmpty());
  RunTo(1.25);
  EXPECT_THAT(Interstitials(), ElementsAre("next_track")) << "after fade-in plus full-dark";
  EXPECT_THAT(events, IsEmpty()) << "the level changes once the advert has closed";
  ASSERT_TRUE(Mediation().ResolveDisplayed(kInter));
  ASSERT_TRUE(Mediation().ResolveHidden(kInter));
  // Closing the advert merely lets the waiting transition go on; the level changes on the next
  // frame.
  EXPECT_THAT(events, IsEmpty());
  Engine::Frame();
  EXPECT_THAT(events, ElementsAre("level change"));
  RunTo(5);
  EXPECT_TRUE(Up()) << "held while the loader works";
  EXPECT_FALSE(BannerShown());

  LoadingUIController::IsTransitionCompleted = true;  // the level is ready
  start = Now();
  RunTo(0.5);
  EXPECT_GT(Alpha(), 0);
  RunTo(0.65);
  EXPECT_FALSE(Up());
  EXPECT_TRUE(BannerShown());
  EXPECT_THAT(events, ElementsAre("level change"));
}

TEST_F(LoadingOverlayTest, FreeModeLevelTransitionTurnsOpaqueAtOnceAndFadesRightAfterTheChange) {
  overlay->PlayLoadingLevelTransition([&] { events.push_back("level change"); }, "load_level_free",
                                      true);
  Engine::Frame();
  EXPECT_EQ(Alpha(), 1);
  EXPECT_TRUE(overlay->fadeInCompleted);
  RunTo(1.75);
  EXPECT_THAT(events, IsEmpty());
  RunTo(1.85);
  // Nothing is loaded: the advert closes at once and the level changes in the same step.
  EXPECT_THAT(Interstitials(), ElementsAre("load_level_free refused"));
  EXPECT_THAT(events, ElementsAre("level change"));
  EXPECT_LT(Alpha(), 1) << "a caller that never holds the overlay gets its fade-out at once";
  RunTo(2.2);
  EXPECT_FALSE(Up());
}

TEST_F(LoadingOverlayTest, ALevelChangeWhoseCallerIsGoneIsDroppedAndTheOverlayStillClears) {
  auto* caller = GameObject::Create("Loader")->AddComponent<SceneResident>();
  overlay->PlayLoadingLevelTransition([&] { events.push_back("level change"); }, "replay", true,
                                      caller);
  RunTo(1);
  // Destroyed at 1 second, before the change that is due at about 1.8, so the callback has lost
  // its caller by the time it would run.
  engine::Destroy(caller->gameObject());
  RunTo(2.2);
  EXPECT_THAT(events, IsEmpty());
  EXPECT_FALSE(Up());
}

TEST_F(LoadingOverlayTest, EveryTransitionFinishesWhileTheGameIsPaused) {
  engine::Prefs::SetInt(LoadingUIController::kFirstOpenKey, 1);
  engine::Time::SetTimeScale(0);
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and receive the overlay and the log
    // as arguments.
    void (*play)(LoadingUIController&, std::vector<std::string>&);
  };
  const Case cases[] = {
      {"start-up",
       [](LoadingUIController& o, std::vector<std::string>& log) {
         o.PlayStartLoadingWithSceneTransition(2, SceneIndex::trackSceneIndex,
                                               [&log] { log.push_back("done"); });
       }},
      {"start-up without a switch",
       [](LoadingUIController& o, std::vector<std::string>& log) {
         o.PlayStartLoading(2, [&log] { log.push_back("done"); });
       }},
      {"scene",
       [](LoadingUIController& o, std::vector<std::string>& log) {
         o.PlayLoadingSceneTransition(SceneIndex::garageSceneIndex, "load_garage");
         // A scene transition takes no completion callback, so the entry is written by hand to
         // satisfy the shared check; the overlay checks carry this case.
         log.push_back("done");
       }},
      {"level",
       [](LoadingUIController& o, std::vector<std::string>& log) {
         o.PlayLoadingLevelTransition([&log] { log.push_back("done"); }, "replay");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    start = Now();
    c.play(*overlay, events);
    // Eight seconds cover the longest case, the later-launch start-up, which asks for its advert
    // at about 6 and then fades out.
    RunTo(8);
    EXPECT_THAT(events, ElementsAre("done"));
    EXPECT_FALSE(Up());
    EXPECT_TRUE(overlay->fadeOutCompleted);
    EXPECT_TRUE(BannerShown());
  }
  EXPECT_EQ(engine::Time::timeScale(), 0) << "the overlay leaves the pause alone";
}

TEST_F(LoadingOverlayTest, StartUpWithoutASwitchFillsTheLogoDuringItsHold) {
  overlay->PlayStartLoading(2, [&] { events.push_back("complete"); });
  RunTo(0.45);
  EXPECT_EQ(Fill(), 0);
  // Here the fill starts at 0.5, inside the hold rather than after it, and ends at 2.0: (1.25 -
  // 0.5) / 1.5 = 0.5.
  RunTo(1.25);
  EXPECT_NEAR(Fill(), 0.5f, 0.03f);
  RunTo(1.95);
  EXPECT_EQ(Alpha(), 1);
  EXPECT_THAT(events, IsEmpty());
  RunTo(2.4);
  EXPECT_THAT(events, ElementsAre("complete"));
  EXPECT_FALSE(Up());
}

}  // namespace
}  // namespace tervane
