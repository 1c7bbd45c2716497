/*
 * Starts delays and repeats on a component, steps the headless engine a counted number of frames,
 * then compares what was recorded with what should have run. Record makes actions that append a
 * label and the current game time to journal; Labels checks the order and ExpectRunsAt the times.
 * Frame counts are chosen to land clearly before or after a due time, taking 60 frames as about
 * one second. The closing ForEach tests need no clock: they check order, changes in place, logging
 * of null arguments and exceptions.
 */
#include "foundation/util/extension_methods.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/util/velmora_extension_methods.h"
#include "tests/foundation/foundation_engine_fixture.h"

namespace tervane {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Time;
using Orvale::ExtensionMethods;

class Host : public engine::Component {
  ENGINE_COMPONENT(Host)
};

// The frame length that the frame counts and the lateness allowance in ExpectRunsAt assume.
constexpr double kFrame = 1.0 / 60.0;

class ExtensionMethodsTest : public testing::FoundationEngineTest {
 protected:
  // The base SetUp comes first because the target is created in the engine it prepares.
  void SetUp() override {
    FoundationEngineTest::SetUp();
    target = GameObject::Create("target")->AddComponent<Host>();
  }
  // Records the game time of each call under a label.
  Orvale::Action Record(std::string label) {
    // The label is copied into the closure, which may run many frames after Record has returned;
    // the journal is reached through this, so the fixture must outlive the action.
    return [this, label] { journal.push_back({label, Time::timeAsDouble()}); };
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (auto& [label, at] : journal) out.push_back(label);
    return out;
  }
  // Each repeat waits from the frame it last ran in, so the k-th run may be up to k frames late.
  void ExpectRunsAt(const std::vector<double>& seconds) const {
    // Guards the indexing below. A failed ASSERT leaves just this helper, so the calling test
    // carries on after it.
    ASSERT_EQ(journal.size(), seconds.size());
    for (size_t i = 0; i < seconds.size(); ++i) {
      // The 1e-9 absorbs rounding in the summed frame times. For a third run due at 3.0 s, i is 2,
      // so the accepted span is 3.0 to 3.05 s, three frames late at most.
      EXPECT_GE(journal[i].second, seconds[i] - 1e-9) << "run " << i;
      EXPECT_LE(journal[i].second, seconds[i] + (static_cast<double>(i) + 1) * kFrame + 1e-9)
          << "run " << i;
    }
  }
  struct Entry {
    std::string first;
    double second;
  };
  // Borrowed: the object belongs to the scene, so the pointer dangles once a test destroys it.
  Host* target = nullptr;
  std::vector<Entry> journal;
};

TEST_F(ExtensionMethodsTest, DelayRunsTheActionOnceAfterItsGameTime) {
  auto handle = ExtensionMethods::Delay(target, 1.0f, Record("delay"));
  ASSERT_NE(handle, nullptr);
  // 58 frames are about 0.97 s, just short of the delay. The 120 that follow pass the due time and
  // leave a further second in which a second run would show up.
  Engine::RunFrames(58);
  EXPECT_TRUE(journal.empty());
  Engine::RunFrames(120);
  ExpectRunsAt({1.0});
}

TEST_F(ExtensionMethodsTest, DelayWithZeroRunsAtOnceAndWithNegativeOrNoActionNever) {
  // With no wait there is nothing left to cancel, so the action runs inside the call and the
  // handle is null.
  EXPECT_EQ(ExtensionMethods::Delay(target, 0.0f, Record("zero")), nullptr);
  EXPECT_EQ(Labels(), std::vector<std::string>{"zero"}) << "ran before returning";
  EXPECT_EQ(ExtensionMethods::Delay(target, -1.0f, Record("negative")), nullptr);
  EXPECT_EQ(ExtensionMethods::Delay(target, 1.0f, nullptr), nullptr);
  Engine::RunFrames(180);
  EXPECT_EQ(Labels(), std::vector<std::string>{"zero"});
}

TEST_F(ExtensionMethodsTest, DisposingAPendingDelayKeepsTheActionFromRunning) {
  auto handle = ExtensionMethods::Delay(target, 0.5f, Record("delay"));
  ASSERT_NE(handle, nullptr);
  Engine::RunFrames(10);
  handle->Dispose();
  // The second call checks that disposing a handle twice is tolerated.
  handle->Dispose();
  Engine::RunFrames(60);
  EXPECT_TRUE(journal.empty());
}

TEST_F(ExtensionMethodsTest, DisposingAfterTheTargetIsGoneIsHarmless) {
  auto handle = ExtensionMethods::Delay(target, 0.5f, Record("delay"));
  // The object goes at once, not at the end of the frame, so the handle outlives the component its
  // routine ran on. From here on target must not be used.
  engine::DestroyImmediate(target->gameObject());
  handle->Dispose();
  Engine::RunFrames(60);
  EXPECT_TRUE(journal.empty());
}

TEST_F(ExtensionMethodsTest, DelayIgnoringTimeScaleRunsOnRealTimeWhileGameTimeStands) {
  Time::SetTimeScale(0);
  ExtensionMethods::Delay(target, 1.0f, Record("real"), true);
  ExtensionMethods::Delay(target, 1.0f, Record("scaled"));
  // 62 frames are about 1.03 s of real time, enough for the unscaled delay. Record stamps game
  // time, which stands still here, so this test compares labels and not times.
  Engine::RunFrames(62);
  EXPECT_EQ(Labels(), std::vector<std::string>{"real"});
  Engine::RunFrames(120);
  EXPECT_EQ(Labels(), std::vector<std::string>{"real"}) << "game time stood still";
  Time::SetTimeScale(1);
  // No game time passed while the scale was 0, so the scaled delay still has its whole second to
  // wait.
  Engine::RunFrames(62);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(ExtensionMethodsTest, RepeatCountsItsRunsThenCompletesRightAfterTheLast) {
  auto handle = ExtensionMethods::DoActionEveryTime(target, 1.0f, 3, Record("run"), Record("done"),
                                                    false, false);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(journal.empty());
  Engine::RunFrames(60 * 5);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"run", "run", "run", "done"}));
  // The completion shares the last run's due time, hence 3.0 twice. The bounds allow some frames
  // of lag, so the exact comparison below is what ties the two together.
  ExpectRunsAt({1.0, 2.0, 3.0, 3.0});
  EXPECT_EQ(journal[3].second, journal[2].second) << "completion in the same step as the last run";
}

TEST_F(ExtensionMethodsTest, RepeatWithDoOnStartRunsAtZeroOneAndTwoSeconds) {
  ExtensionMethods::DoActionEveryTime(target, 1.0f, 3, Record("run"), Record("done"), true, false);
  EXPECT_EQ(Labels(), std::vector<std::string>{"run"}) << "the start run happens in the call";
  Engine::RunFrames(60 * 5);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"run", "run", "run", "done"}));
  // The start run counts towards the three, so two timed runs follow, and the completion falls at
  // 2 s instead of 3 s.
  ExpectRunsAt({0.0, 1.0, 2.0, 2.0});
}

TEST_F(ExtensionMethodsTest, RepeatWithDoOnStartAndCountOneOnlyCompletes) {
  ExtensionMethods::DoActionEveryTime(target, 1.0f, 1, Record("run"), Record("done"), true, false);
  Engine::RunFrames(60 * 3);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"run", "done"}));
  // The start run uses up the whole count, so the completion does not wait out an interval first.
  ExpectRunsAt({0.0, 0.0});
}

TEST_F(ExtensionMethodsTest, RepeatWithZeroIntervalRunsAllAtOnceAndReturnsNone) {
  EXPECT_EQ(ExtensionMethods::DoActionEveryTime(target, 0.0f, 3, Record("run"), Record("done")),
            nullptr);
  // Read without stepping a frame: the three runs and the completion all happened inside the call.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"run", "run", "run", "done"}));
}

TEST_F(ExtensionMethodsTest, RepeatWithUnusableArgumentsStartsNothing) {
  struct Case {
    const char* name;
    float timeSec;
    int count;
    bool withAction;
  };
  // A negative count means endless, which with a zero interval would have no end inside the call.
  // The start flag is set for these cases, so a check made too late would leave a run in the
  // journal.
  const Case cases[] = {
      {"negative interval", -1.0f, 3, true},
      {"zero interval, endless", 0.0f, -1, true},
      {"zero interval, zero count", 0.0f, 0, true},
      {"no action", 1.0f, 3, false},
  };
  for (const Case& c : cases) {
    Orvale::Action action = c.withAction ? Record("run") : Orvale::Action{};
    EXPECT_EQ(ExtensionMethods::DoActionEveryTime(target, c.timeSec, c.count, action,
                                                  Record("done"), true, false),
              nullptr)
        << c.name;
  }
  Engine::RunFrames(120);
  EXPECT_TRUE(journal.empty());
}

TEST_F(ExtensionMethodsTest, EndlessRepeatRunsUntilDisposedAndNeverCompletes) {
  auto handle = ExtensionMethods::DoActionEveryTime(target, 0.5f, Record("run"), Record("done"));
  ASSERT_NE(handle, nullptr);
  Engine::RunFrames(60 * 5 + 10);
  // 310 frames are about 5.17 s. The tenth run is due at 5.0 s but may lag by up to ten frames,
  // which is also about 5.17 s, so nine or ten runs are both right.
  size_t runs = journal.size();
  EXPECT_GE(runs, 9u);
  EXPECT_LE(runs, 10u);
  handle->Dispose();
  Engine::RunFrames(60 * 3);
  EXPECT_EQ(journal.size(), runs);
  for (auto& label : Labels()) EXPECT_EQ(label, "run");
}

TEST_F(ExtensionMethodsTest, NegativeCountRepeatsWithoutEnd) {
  auto handle = ExtensionMethods::DoActionEveryTime(target, 1.0f, -3, Record("run"), Record("done"),
                                                    false, false);
  // 620 frames are about 10.33 s. Even ten frames late, the tenth run comes by 10.17 s, and the
  // eleventh is not due before 11 s, so the count is exact.
  Engine::RunFrames(60 * 10 + 20);
  EXPECT_EQ(journal.size(), 10u);
  EXPECT_EQ(Labels().back(), "run");
  handle->Dispose();
}

TEST_F(ExtensionMethodsTest, InactiveOrMissingTargetGetsNothing) {
  target->gameObject()->SetActive(false);
  // A zero delay would run inside the call, so this shows that the target is checked before the
  // immediate run.
  EXPECT_EQ(ExtensionMethods::Delay(target, 0.0f, Record("delay")), nullptr);
  EXPECT_EQ(ExtensionMethods::Delay(target, 1.0f, Record("delay")), nullptr);
  EXPECT_EQ(ExtensionMethods::DoActionEveryTime(target, 1.0f, Record("repeat"), true), nullptr);
  EXPECT_EQ(ExtensionMethods::Delay(nullptr, 1.0f, Record("delay")), nullptr);
  // Reactivating the target and running two seconds shows that the refused calls left nothing
  // waiting.
  target->gameObject()->SetActive(true);
  Engine::RunFrames(120);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, "inactive"))
      << "nothing was even tried on the inactive target";
}

TEST_F(ExtensionMethodsTest, RoutinesStopForGoodWhenTheTargetIsDeactivated) {
  auto handle = ExtensionMethods::DoActionEveryTime(target, 0.5f, Record("run"));
  ExtensionMethods::Delay(target, 3.0f, Record("delay"));
  // 65 frames are about 1.08 s: the runs due at 0.5 and 1.0 s are done even with their lag, and
  // the delay is still pending.
  Engine::RunFrames(65);
  ASSERT_EQ(journal.size(), 2u);
  target->gameObject()->SetActive(false);
  // Four seconds off and four more on each exceed the 3 s delay, so it would show up whether its
  // clock had paused or gone on.
  Engine::RunFrames(60 * 4);
  target->gameObject()->SetActive(true);
  Engine::RunFrames(60 * 4);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"run", "run"}));
  // The routine has already been stopped by the deactivation; disposing its handle must still be
  // tolerated.
  handle->Dispose();
}

// At namespace scope because lambdas without captures cannot reach a test's locals. The test
// resets them first, so repeated runs in one process start from zero.
int plainRuns = 0;
int plainCompletions = 0;

TEST_F(ExtensionMethodsTest, CaptureFreeLambdasPickTheFormWithACompletion) {
  plainRuns = plainCompletions = 0;
  // A capture-free lambda converts to a function pointer and from there to bool, so the second one
  // could also match a flag parameter. The completion count shows that it was taken as an action.
  ExtensionMethods::DoActionEveryTime(
      target, 0.5f, 2, [] { ++plainRuns; }, [] { ++plainCompletions; });
  Engine::RunFrames(120);
  EXPECT_EQ(plainRuns, 2);
  EXPECT_EQ(plainCompletions, 1);
}

// ---- Velmora ForEach ----

using ForEachTest = testing::FoundationEngineTest;

TEST_F(ForEachTest, CallsTheActionOnEveryElementInOrder) {
  std::vector<int> values{1, 2, 3};
  std::vector<int> seen;
  // The action takes its element by reference, so the multiplication must reach the caller's list
  // and not a copy.
  Velmora::ExtensionMethods::ForEach(&values, [&](int& v) {
    seen.push_back(v);
    v *= 10;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
}

TEST_F(ForEachTest, MissingArgumentsAreLoggedEachAndNothingRuns) {
  std::vector<int> values{1};
  std::vector<int>* missing = nullptr;
  int calls = 0;
  Velmora::ExtensionMethods::ForEach(missing, [&](int&) { ++calls; });
  EXPECT_EQ(engine::Log::Count(Velmora::ExtensionMethods::kSourceNullText), 1);
  Velmora::ExtensionMethods::ForEach(&values, nullptr);
  EXPECT_EQ(engine::Log::Count(Velmora::ExtensionMethods::kActionNullText), 1);
  // With both arguments missing, both texts are logged: the check of the source does not end the
  // call before the action is checked. Each count therefore goes from 1 to 2.
  Velmora::ExtensionMethods::ForEach(missing, nullptr);
  EXPECT_EQ(engine::Log::Count(Velmora::ExtensionMethods::kSourceNullText), 2);
  EXPECT_EQ(engine::Log::Count(Velmora::ExtensionMethods::kActionNullText), 2);
  EXPECT_EQ(calls, 0);
}

TEST_F(ForEachTest, AnExceptionFromTheActionIsPassedOnAndStopsTheWalk) {
  const std::vector<int> values{1, 2, 3};
  std::vector<int> seen;
  EXPECT_THROW(Velmora::ExtensionMethods::ForEach(&values,
                                                  [&](const int& v) {
                                                    seen.push_back(v);
                                                    // Thrown after the element is recorded, so 2 is in
                                                    // the list and 3 shows that the walk stopped.
                                                    if (v == 2) throw std::runtime_error("stop");
                                                  }),
               std::runtime_error);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tervane
