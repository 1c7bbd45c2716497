/*
 * Steps the engine frame by frame, mostly at 1/60 s, and checks in which frame routines, fixed
 * steps, posted work and scene loads take effect. Probe components append to a log or journal as
 * they run, and the tests compare those records with an expected order. A routine runs up to its
 * first wait inside StartRoutine; after that it moves on when a test calls RunFrames, so
 * expectations depend on exact frame counts. Engine state is global, so each test pairs
 * Engine::Init with Engine::Shutdown, through the fixture or by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/routine_scheduler.h"

using namespace engine;

namespace {

// Holds the routines under test and the records they leave. The routines are members, so they
// write to this object's log after each wait and need the component alive whenever they resume.
class Runner : public Component {
  ENGINE_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  int fixedSteps = 0;
  float fixedDtSeen = 0;
  int updates = 0;
  // Starts at -1, a value no test expects, so reading 0 under a zero time scale proves that Update
  // ran and stored it.
  float lastDelta = -1;

  void FixedUpdate() override {
    ++fixedSteps;
    // The same call yields the fixed step here and the frame time in Update, which is why the two
    // are kept in separate fields.
    fixedDtSeen = Time::deltaTime();
  }
  void Update() override {
    ++updates;
    lastDelta = Time::deltaTime();
  }

  Routine Steps() {
    log.push_back("first");
    co_await NextFrame();
    log.push_back("second");
    co_await WaitForSeconds(0.5f);
    log.push_back("after-wait");
  }
  Routine WaitReal(float s) {
    co_await WaitForSecondsRealtime(s);
    log.push_back("real-done");
  }
  Routine WaitScaled(float s) {
    co_await WaitForSeconds(s);
    log.push_back("scaled-done");
  }
  Routine Child() {
    log.push_back("child-start");
    co_await NextFrame();
    log.push_back("child-end");
  }
  Routine Parent() {
    log.push_back("parent-start");
    co_await Child();
    log.push_back("parent-end");
  }
  // Takes a pointer because the condition is read again on later frames; the caller's flag must
  // outlive the wait.
  Routine Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    log.push_back("until");
  }
  // Has no exit of its own, so it ends only when it is stopped, its object is deactivated or the
  // engine goes away.
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  }
  Routine Fixed() {
    co_await WaitForFixedUpdate();
    log.push_back(Time::inFixedTimeStep() ? "fixed-inside" : "fixed-outside");
    co_await WaitForEndOfFrame();
    log.push_back("end-of-frame");
  }
  // Logs its name and the time it woke at.
  Routine Mark(std::string name, float seconds, bool real) {
    // The wait and the timestamp below use the same clock, so the recorded time can be compared
    // directly with the requested seconds.
    if (real)
      co_await WaitForSecondsRealtime(seconds);
    else
      co_await WaitForSeconds(seconds);
    woke.push_back({name, real ? Time::realtimeSinceStartupAsDouble() : Time::timeAsDouble()});
  }
  std::vector<std::pair<std::string, double>> woke;
  Routine DestroysSelf() {
    log.push_back("before");
    Destroy(gameObject());
    co_await NextFrame();
    log.push_back("never");
  }
};

class TimeRoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture begins before Init and lets a test search the logged errors later with
    // Log::Contains.
    Log::StartCapture();
    Engine::Init();
    runner = GameObject::Create("runner")->AddComponent<Runner>();
  }
  void TearDown() override { Engine::Shutdown(); }
  Runner* runner = nullptr;
};

TEST_F(TimeRoutineTest, FirstSegmentRunsInsideStart) {
  runner->StartRoutine(runner->Steps());
  EXPECT_EQ(runner->log, (std::vector<std::string>{"first"}));
  Engine::RunFrames(1);
  EXPECT_EQ(runner->log.back(), "second");
  // The 0.5 s wait began in frame 1 and needs 30 frames. After 29 it is still pending; the next
  // two frames pass the boundary with one to spare for rounding.
  Engine::RunFrames(29);  // 0.483 s
  EXPECT_EQ(runner->log.back(), "second");
  Engine::RunFrames(2);
  EXPECT_EQ(runner->log.back(), "after-wait");
}

TEST_F(TimeRoutineTest, FixedStepIsTwentyMillisecondsAndFrameTimeInsideIsTheStep) {
  Engine::RunFrames(60);  // one second of 1/60 frames
  EXPECT_EQ(runner->fixedSteps, 50);
  EXPECT_FLOAT_EQ(runner->fixedDtSeen, 0.02f);
  EXPECT_NEAR(runner->lastDelta, 1.0f / 60.0f, 1e-6);
  Time::SetFixedDeltaTime(0.01f);
  runner->fixedSteps = 0;
  Engine::RunFrames(60);
  // 1 s / 0.01 s gives 100 steps; the tolerance of one allows for time carried over from the
  // earlier step size.
  EXPECT_NEAR(runner->fixedSteps, 100, 1);
}

TEST_F(TimeRoutineTest, TimeScaleZeroGivesZeroDeltaNoFixedStepsAndFreezesScaledWaits) {
  runner->StartRoutine(runner->WaitScaled(0.1f));
  runner->StartRoutine(runner->WaitReal(0.1f));
  Time::SetTimeScale(0);
  Engine::RunFrames(1);
  int fixedBefore = runner->fixedSteps;
  // 30 frames are about 0.5 s of real time, well past the 0.1 s wait, so only the scaled routine
  // can still be pending.
  Engine::RunFrames(30);
  EXPECT_EQ(runner->fixedSteps, fixedBefore);
  EXPECT_EQ(runner->lastDelta, 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"real-done"}));
  Time::SetTimeScale(1);
  // Ten frames give about 0.167 s of scaled time, enough to finish the 0.1 s wait that stood still
  // until now.
  Engine::RunFrames(10);
  EXPECT_EQ(runner->log.back(), "scaled-done");
}

// Timers near and far (past the few seconds the scheduler keeps in fine slots) wake in the first
// frame at or after their due time, those of one frame in due order and then in the order set.
TEST_F(TimeRoutineTest, TimersWakeInTheirFrameInDueOrderNearAndFar) {
  struct Wait {
    const char* name;
    float seconds;
  };
  // Start order differs from due order on purpose: 0.31 s is set before 0.30 s and they fall in
  // neighbouring frames, while the two 0.5 s entries tie and must keep their start order. Names
  // must be unique, since the loop below finds the due time by name.
  const Wait waits[] = {{"late-set", 0.31f}, {"early-set", 0.30f}, {"same-a", 0.5f},
                        {"same-b", 0.5f},    {"tiny", 0.001f},     {"edge", 3.99f},
                        {"past-edge", 4.1f}, {"far", 9.5f},        {"farther", 9.51f}};
  for (const Wait& w : waits) runner->StartRoutine(runner->Mark(w.name, w.seconds, false));
  Engine::RunFrames(60 * 10);
  std::vector<std::string> order;
  for (const auto& [name, at] : runner->woke) {
    order.push_back(name);
    float due = 0;
    for (const Wait& w : waits)
      if (name == w.name) due = w.seconds;
    EXPECT_GE(at, due - 1e-6) << name;
    // One frame before waking, the timer must not have been due yet. For 0.31 s, frame 18 is at
    // 0.300 and frame 19 at 0.317, so it wakes at 0.317 and 0.300 < 0.31 holds. Comparing absolute
    // time with the wait works because the routines start at time zero.
    EXPECT_LT(at - 1.0 / 60, due) << name << " woke a frame late";
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tiny", "early-set", "late-set", "same-a", "same-b",
                                             "edge", "past-edge", "far", "farther"}));
}

// A real-time clock that jumps past every kept slot still wakes what fell due, in order.
TEST_F(TimeRoutineTest, RealTimeWaitsSurviveAClockJump) {
  runner->StartRoutine(runner->Mark("thirty", 30, true));
  runner->StartRoutine(runner->Mark("five", 5.5f, true));
  runner->StartRoutine(runner->Mark("two", 2, true));
  Engine::RunFrames(1);
  // Takes real time to just over 6 s, past the 2 s and 5.5 s waits but short of 30. The later
  // jumps reach about 26 s and then 31 s.
  Time::simulatedClock()->Advance(6.0);
  Engine::RunFrames(1);
  ASSERT_EQ(runner->woke.size(), 2u);
  EXPECT_EQ(runner->woke[0].first, "two");
  EXPECT_EQ(runner->woke[1].first, "five");
  Time::simulatedClock()->Advance(20.0);
  Engine::RunFrames(1);
  EXPECT_EQ(runner->woke.size(), 2u);
  Time::simulatedClock()->Advance(5.0);
  Engine::RunFrames(1);
  ASSERT_EQ(runner->woke.size(), 3u);
  EXPECT_EQ(runner->woke[2].first, "thirty");
}

TEST_F(TimeRoutineTest, FrameDeltaIsCappedAtMaximum) {
  Time::simulatedClock()->Advance(5.0);
  Engine::RunFrames(1);
  EXPECT_NEAR(runner->lastDelta, 1.0f / 3.0f, 1e-5);
  // The capped frame of 1/3 s holds 16.7 steps of 0.02 s, so the 5 s jump cannot set off 250 of
  // them.
  EXPECT_LE(runner->fixedSteps, 17);
}

TEST_F(TimeRoutineTest, NestedRoutineRunsInlineAndParentResumesAfterIt) {
  runner->StartRoutine(runner->Parent());
  EXPECT_EQ(runner->log, (std::vector<std::string>{"parent-start", "child-start"}));
  // A single frame finishes both: the parent resumes in the frame its child ends, not one later.
  Engine::RunFrames(1);
  EXPECT_EQ(runner->log,
            (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(TimeRoutineTest, WaitUntilChecksEachFrame) {
  bool flag = false;
  runner->StartRoutine(runner->Until(&flag));
  Engine::RunFrames(3);
  EXPECT_TRUE(runner->log.empty());
  flag = true;
  Engine::RunFrames(1);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"until"}));
}

TEST_F(TimeRoutineTest, RoutineSurvivesComponentDisableButNotDeactivation) {
  runner->StartRoutine(runner->Forever());
  runner->SetEnabled(false);
  Engine::RunFrames(2);
  // One tick comes from StartRoutine and one from each of the two frames.
  EXPECT_EQ(runner->log.size(), 3u) << "disabling the component keeps its routines";
  runner->gameObject()->SetActive(false);
  Engine::RunFrames(2);
  EXPECT_EQ(runner->log.size(), 3u);
  EXPECT_EQ(RoutineScheduler::LiveCount(), 0u);
  runner->gameObject()->SetActive(true);
  Engine::RunFrames(2);
  EXPECT_EQ(runner->log.size(), 3u) << "a stopped routine does not come back";
}

TEST_F(TimeRoutineTest, StopByHandleAndHandleReadsNotRunning) {
  auto h = runner->StartRoutine(runner->Forever());
  EXPECT_TRUE(h.IsRunning());
  Engine::RunFrames(1);
  runner->StopRoutine(h);
  EXPECT_FALSE(h.IsRunning());
  size_t n = runner->log.size();
  Engine::RunFrames(3);
  EXPECT_EQ(runner->log.size(), n);
}

TEST_F(TimeRoutineTest, FixedAndEndOfFrameWaits) {
  runner->StartRoutine(runner->Fixed());
  // Three frames add up to 0.05 s, more than one 0.02 s step, so a fixed update is sure to occur
  // even though a single 1/60 s frame is shorter than a step.
  Engine::RunFrames(3);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"fixed-inside", "end-of-frame"}));
}

TEST_F(TimeRoutineTest, RoutineThatDestroysItsObjectEndsCleanly) {
  runner->StartRoutine(runner->DestroysSelf());
  // The runner pointer must not be used after this, as its object has been destroyed; the check
  // asks the scheduler instead.
  Engine::RunFrames(3);
  EXPECT_EQ(RoutineScheduler::LiveCount(), 0u);
}

TEST_F(TimeRoutineTest, StartingOnInactiveObjectLogsAndReturnsNone) {
  runner->gameObject()->SetActive(false);
  auto h = runner->StartRoutine(runner->Forever());
  EXPECT_FALSE(h);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "inactive"));
}

TEST_F(TimeRoutineTest, DispatcherRunsPostedWorkOnNextFrame) {
  bool ran = false;
  // Joining first means the work is already posted when ran is checked, so false shows that
  // posting alone does not run it.
  std::thread([&] { MainThreadDispatcher::Post([&] { ran = true; }); }).join();
  EXPECT_FALSE(ran);
  Engine::RunFrames(1);
  EXPECT_TRUE(ran);
}

// ---- scenes ----

std::vector<std::string> sceneJournal;

class SceneProbe : public Component {
  ENGINE_COMPONENT(SceneProbe)
 public:
  std::string label;
  void Awake() override {
    // The whole scene is there before any Awake runs.
    sceneJournal.push_back(label + ".Awake:" + (GameObject::Find("second") ? "sees" : "alone"));
  }
  void OnDisable() override { sceneJournal.push_back(label + ".OnDisable"); }
  void OnDestroy() override { sceneJournal.push_back(label + ".OnDestroy"); }
};

// Labels are assigned after AddComponent returns, so the expected "first.Awake:sees" also depends
// on Awake being held back until this function has finished.
void BuildScene(Scene&) {
  GameObject::Create("first")->AddComponent<SceneProbe>()->label = "first";
  GameObject::Create("second")->AddComponent<SceneProbe>()->label = "second";
}

TEST(SceneTest, LoadUnloadOrderAndSurvivors) {
  Engine::Init();
  sceneJournal.clear();
  SceneManager::ClearBuild();
  int a = SceneManager::AddToBuild("A", BuildScene);
  int b = SceneManager::AddToBuild("B", [](Scene&) { GameObject::Create("b-object"); });
  SceneManager::LoadScene(a);
  Engine::RunFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  EXPECT_EQ(sceneJournal, (std::vector<std::string>{"first.Awake:sees", "second.Awake:sees"}));
  auto* keeper = GameObject::Create("keeper");
  DontDestroyOnLoad(keeper);
  // Drops the Awake entries so that the later comparison covers only the unloading of A, where
  // both OnDisable calls come before either OnDestroy.
  sceneJournal.clear();
  auto op = SceneManager::LoadSceneAsync("B");
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->isDone());
  Engine::RunUntil([&] { return op->isDone(); }, 10);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), b);
  EXPECT_EQ(sceneJournal, (std::vector<std::string>{"first.OnDisable", "second.OnDisable",
                                                    "first.OnDestroy", "second.OnDestroy"}));
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_NE(GameObject::Find("b-object"), nullptr);
  EXPECT_EQ(GameObject::Find("first"), nullptr);
  Engine::Shutdown();
}

TEST(SceneTest, AsyncLoadHoldsAtNinetyPercentWithoutActivation) {
  Engine::Init();
  // Empties the build list so that index 0 below means the scene added next.
  SceneManager::ClearBuild();
  SceneManager::AddToBuild("A", [](Scene&) {});
  auto op = SceneManager::LoadSceneAsync(0);
  // Must be cleared before any frame runs; loading then stops at 0.9 and stays not done until the
  // flag is set again, after which one frame completes it.
  op->allowSceneActivation = false;
  Engine::RunFrames(10);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allowSceneActivation = true;
  Engine::RunFrames(1);
  EXPECT_TRUE(op->isDone());
  Engine::Shutdown();
}

}  // namespace
