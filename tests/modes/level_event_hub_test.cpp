/*
 * Checks the static event hub that carries win, lose, reset, obstacle, airborne and high-speed
 * notices from gameplay to its subscribers, and the static mode state kept beside it. A notice
 * passes through a gate of static flags and then runs the subscribers in the order they joined.
 * Win and lose share three guards, airborne and high speed have one gate each, and a reset always
 * passes. The hub only reads the flags; a subscriber has to set win or fail to end an attempt, and
 * clear them for the next one. Since all of this outlives a test, the hub's flags and handlers are
 * reset around each fixture test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/tervane_mode.h"
#include "modes/track_game_play.h"
#include "modes/track_level_global_event.h"
#include "platform/core/core.h"

using namespace tervane;
using Hub = TrackLevelGlobalEvent;

namespace {

// The hub has no instance to rebuild, so the fixture resets it both before and after. A test then
// neither inherits flags nor leaves any behind.
class LevelEventHubTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Hub::win = Hub::fail = Hub::isReplayPressed = false;
    Hub::canInAir = Hub::canHighSpeed = Hub::isFreeMode = Hub::isUnlockNewLevel = false;
    // Many handlers in these tests capture locals by reference. Clearing the events drops them
    // before another test can raise the event and call into a dead stack frame.
    for (auto* e : {&Hub::OnReset, &Hub::OnWin, &Hub::OnLose, &Hub::OnHitObstacles, &Hub::OnAirBone,
                    &Hub::OnHighSpeed})
      e->Clear();
  }
};

TEST_F(LevelEventHubTest, WinAndLoseAreDroppedWhileAnyGuardIsSetAndTheHubNeverSetsThem) {
  // One row sets the three guards before both notices are sent. Any one guard is enough to drop
  // both of them.
  struct Case {
    bool win, fail, replay;
  };
  const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                        {false, false, true},  {true, true, false},  {true, false, true}};
  for (const Case& c : cases) {
    int wins = 0, loses = 0;
    // The tokens let each round remove its own handlers. Left in place, they would count into
    // variables of a round that has ended.
    int w = Hub::OnWin.Add([&] { ++wins; });
    int l = Hub::OnLose.Add([&] { ++loses; });
    Hub::win = c.win;
    Hub::fail = c.fail;
    Hub::isReplayPressed = c.replay;
    // These handlers only count and do not touch the flags, so with all guards clear the win does
    // not block the lose sent right after it.
    Hub::NotifyEventWin();
    Hub::NotifyEventLose();
    bool open = !c.win && !c.fail && !c.replay;
    SCOPED_TRACE(testing::Message()
                 << "win " << c.win << " fail " << c.fail << " replay " << c.replay);
    EXPECT_EQ(wins, open ? 1 : 0);
    EXPECT_EQ(loses, open ? 1 : 0);
    EXPECT_EQ(Hub::win, c.win) << "the hub does not latch the win itself";
    EXPECT_EQ(Hub::fail, c.fail);
    EXPECT_EQ(Hub::isReplayPressed, c.replay);
    Hub::OnWin.Remove(w);
    Hub::OnLose.Remove(l);
  }
}

// A manager's handlers latch the attempt; the hub then drops everything until a reset clears it.
struct ModeManagerStub {
  std::vector<std::string> journal;
  void OnWin() {
    // This assignment makes an attempt end once: it closes the hub's gate while the win is still
    // being handled.
    Hub::win = true;
    journal.push_back("win");
  }
  void OnLose() {
    Hub::fail = true;
    journal.push_back("lose");
  }
  void OnReset() {
    Hub::win = Hub::fail = false;
    journal.push_back("reset");
  }
};

TEST_F(LevelEventHubTest, AnAttemptEndsOnceUntilAResetClearsTheFlags) {
  ModeManagerStub manager;
  Hub::OnWin.Add(&manager, &ModeManagerStub::OnWin);
  Hub::OnLose.Add(&manager, &ModeManagerStub::OnLose);
  Hub::OnReset.Add(&manager, &ModeManagerStub::OnReset);

  // The lose handler sets fail, so the win and the second lose that follow are dropped and the
  // journal holds one entry.
  Hub::NotifyEventLose();  // the engine dies
  Hub::NotifyEventWin();   // then the car rolls into the goal
  Hub::NotifyEventLose();
  EXPECT_EQ(manager.journal, (std::vector<std::string>{"lose"}));

  // The flags are cleared by hand, not by a reset event, so no "reset" entry is written here. Only
  // the replay flag is left to hold back the win.
  Hub::win = Hub::fail = false;
  Hub::isReplayPressed = true;  // a reset waits for its advert
  Hub::NotifyEventWin();
  // The replay flag is still set here, yet the reset arrives. Its handler clears win and fail but
  // leaves the replay flag, which the test clears itself on the next line.
  Hub::NotifyEventReset();  // a reset is never guarded
  Hub::isReplayPressed = false;
  Hub::NotifyEventWin();
  Hub::NotifyEventLose();
  EXPECT_EQ(manager.journal, (std::vector<std::string>{"lose", "reset", "win"}));

  Hub::OnWin.Remove(&manager, &ModeManagerStub::OnWin);
  // With win cleared the gate is open again, so the silence that follows comes from the removed
  // handler and not from a guard.
  Hub::win = false;
  Hub::NotifyEventWin();
  EXPECT_EQ(manager.journal.size(), 3u) << "an unsubscribed manager hears nothing";
}

TEST_F(LevelEventHubTest, SubscribersRunInSubscriptionOrderOnEveryEvent) {
  // Both gates are opened first so that airborne and high speed can be raised in the same loop as
  // the events without them.
  Hub::canInAir = Hub::canHighSpeed = true;
  struct Raise {
    engine::Event<>* event;
    void (*notify)();
  };
  const Raise raises[] = {
      {&Hub::OnWin, &Hub::NotifyEventWin},     {&Hub::OnLose, &Hub::NotifyEventLose},
      {&Hub::OnReset, &Hub::NotifyEventReset}, {&Hub::OnHitObstacles, &Hub::NotifyHitObstacles},
      {&Hub::OnAirBone, &Hub::NotifyAirborne}, {&Hub::OnHighSpeed, &Hub::NotifyHighSpeed}};
  for (const Raise& r : raises) {
    std::vector<int> order;
    int second = 0;
    r.event->Add([&] { order.push_back(1); });
    // The handler captures second by reference, because its own token is known only after Add
    // returns. The value is set before the first raise needs it.
    second = r.event->Add([&] {
      order.push_back(2);
      r.event->Remove(second);  // leaving while the raise runs does not skip the next one
    });
    r.event->Add([&] { order.push_back(3); });
    r.notify();
    r.notify();
    // The first raise gives 1, 2, 3. Handler 2 has then removed itself, so the second raise gives
    // 1, 3.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
    r.event->Clear();
  }
}

TEST_F(LevelEventHubTest, AirborneAndHighSpeedWaitForTheirGateWhichStaysOpen) {
  int air = 0, speed = 0;
  Hub::OnAirBone.Add([&] { ++air; });
  Hub::OnHighSpeed.Add([&] { ++speed; });
  // Both gates start closed, so these two calls must be dropped and not kept for later: the counts
  // below never make up for them.
  Hub::NotifyAirborne();
  Hub::NotifyHighSpeed();
  EXPECT_EQ(air + speed, 0);
  Hub::canInAir = true;  // as a truck sets it just before notifying
  // Only the airborne gate is open, so the high-speed notice is still dropped. The two gates do
  // not stand in for each other.
  Hub::NotifyAirborne();
  Hub::NotifyHighSpeed();
  EXPECT_EQ(air, 1);
  EXPECT_EQ(speed, 0);
  Hub::canHighSpeed = true;
  Hub::win = Hub::fail = Hub::isReplayPressed = true;  // these gates ignore the attempt's flags
  Hub::NotifyAirborne();
  Hub::NotifyHighSpeed();
  Hub::NotifyHitObstacles();
  // The second airborne notice passes without canInAir being set again, so raising the event does
  // not use up its gate.
  EXPECT_EQ(air, 2);
  EXPECT_EQ(speed, 1);
}

// All gates are open, so each call gets as far as an event with no handlers. The win and fail
// flags must still be clear afterwards.
TEST_F(LevelEventHubTest, RaisingWithNoSubscribersDoesNothing) {
  Hub::canInAir = Hub::canHighSpeed = true;
  Hub::NotifyEventReset();
  Hub::NotifyEventWin();
  Hub::NotifyEventLose();
  Hub::NotifyHitObstacles();
  Hub::NotifyAirborne();
  Hub::NotifyHighSpeed();
  EXPECT_FALSE(Hub::win || Hub::fail);
}

TEST(TrackGamePlayStaticsTest, StartValuesAndModeNumbers) {
  EXPECT_EQ(TrackGamePlay::mode, TervaneMode::Track);
  EXPECT_EQ(TrackGamePlay::trackLevelIndex, 0);
  EXPECT_EQ(TrackGamePlay::rampLevelIndex, 0);
  EXPECT_EQ(TrackGamePlay::freeLevelIndex, 0);
  EXPECT_EQ(TrackGamePlay::danceAnimationStateNames,
            (std::vector<std::string>{"YmcaDance", "Victory", "SnakeHipHopDance", "ChickenDance",
                                      "Happy", "Excited", "Clapping", "Cheering"}));
  // The size and numbers of the modes are fixed here, so inserting or reordering an enumerator
  // fails the test.
  static_assert(sizeof(TervaneMode) == 4);
  EXPECT_EQ(static_cast<int>(TervaneMode::Track), 0);
  EXPECT_EQ(static_cast<int>(TervaneMode::Ramp), 1);
  EXPECT_EQ(static_cast<int>(TervaneMode::Fly), 2);
  EXPECT_EQ(static_cast<int>(TervaneMode::Free), 3);
  EXPECT_EQ(static_cast<int>(TervaneMode::Race), 4);
  EXPECT_FALSE(Hub::win || Hub::fail || Hub::isReplayPressed || Hub::canInAir ||
               Hub::canHighSpeed || Hub::isFreeMode || Hub::isUnlockNewLevel);
}

TEST(TrackGamePlayStaticsTest, ModeIndicesAndDanceOrderOutliveSceneLoads) {
  engine::Engine::Init();
  engine::SceneManager::ClearBuild();
  engine::SceneManager::AddToBuild("Home", [](engine::Scene&) {});
  // The scene builder runs on each load of "Track", so the second visit creates a new manager and
  // not the old one.
  engine::SceneManager::AddToBuild("Track", [](engine::Scene&) {
    engine::GameObject::Create("manager")->AddComponent<TrackGamePlay>();
  });
  engine::SceneManager::LoadScene("Track");
  engine::Engine::RunFrames(1);
  auto* manager = engine::FindObjectOfType<TrackGamePlay>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->IsTrackMode());
  // The mode is static, so the manager that already exists sees the change at once.
  TrackGamePlay::mode = TervaneMode::Ramp;
  EXPECT_FALSE(manager->IsTrackMode());
  TrackGamePlay::rampLevelIndex = 4;
  // The first and last names are swapped to make an order that differs from the one before, so a
  // list rebuilt on scene load would be noticed.
  std::swap(TrackGamePlay::danceAnimationStateNames[0], TrackGamePlay::danceAnimationStateNames[7]);
  auto order = TrackGamePlay::danceAnimationStateNames;

  // Going by way of "Home" makes Track load a second time. Mode, index and name order have to come
  // through both loads unchanged.
  engine::SceneManager::LoadScene("Home");
  engine::Engine::RunFrames(1);
  engine::SceneManager::LoadScene("Track");
  engine::Engine::RunFrames(1);
  EXPECT_EQ(TrackGamePlay::mode, TervaneMode::Ramp);
  EXPECT_EQ(TrackGamePlay::rampLevelIndex, 4);
  EXPECT_EQ(TrackGamePlay::danceAnimationStateNames, order);
  engine::Engine::Shutdown();
}

}  // namespace
