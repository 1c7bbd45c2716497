/*
 * Raises events at subscribers that die, are added or are removed, and checks who hears each value
 * and how many subscriptions remain. Listeners are components on objects of their own that record
 * what they hear, and one may destroy another from inside its handler. The shared event outlives
 * the engine, so the fixture empties it after Init and again before Shutdown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core.h"

using namespace engine;

namespace {

// Outlives every scene, as the level hub's events do.
Event<int> gStatic;

class Listener : public Component {
  ENGINE_COMPONENT(Listener)
 public:
  std::vector<int> heard;
  Listener* victim = nullptr;
  void OnValue(int v) {
    heard.push_back(v);
    if (victim) DestroyImmediate(victim->gameObject());
  }
};

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::StartCapture();
    Engine::Init();
    gStatic.Clear();
  }
  void TearDown() override {
    gStatic.Clear();
    Engine::Shutdown();
  }
  static Listener* MakeListener(const char* name) {
    return GameObject::Create(name)->AddComponent<Listener>();
  }
};

TEST_F(EventTest, DestroyedSubscribersAreSkippedAndDropped) {
  // Each way a component dies: at once, at the end of a frame, with its scene.
  SceneManager::ClearBuild();
  SceneManager::AddToBuild("next", [](Scene&) {});
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Listener* keeper = MakeListener("keeper");
    // The scene load in the last pass would otherwise take the keeper along with the object that
    // is meant to die.
    SceneManager::DontDestroyOnLoad(keeper->gameObject());
    Listener* gone = MakeListener("gone");
    gStatic.Add(gone, &Listener::OnValue);
    int lambdaCalls = 0;
    // The lambda touches nothing of its owner, so it is the owner argument that ties the
    // subscription to the object's life.
    gStatic.Add(gone, [&lambdaCalls](int) { ++lambdaCalls; });
    gStatic.Add(keeper, &Listener::OnValue);
    if (way == 0) DestroyImmediate(gone->gameObject());
    if (way == 1) Destroy(gone->gameObject());
    if (way == 2) SceneManager::LoadScene("next");
    // Destroy and LoadScene take effect inside this frame, so the raise below has to come after
    // it.
    Engine::RunFrames(1);
    gStatic.Invoke(way);
    EXPECT_EQ(lambdaCalls, 0);
    EXPECT_EQ(keeper->heard, std::vector<int>{way});
    EXPECT_EQ(gStatic.Count(), 1u) << "the dead subscriptions are dropped";
    gStatic.Clear();
    DestroyImmediate(keeper->gameObject());
  }
}

TEST_F(EventTest, SubscriberDestroyedDuringARaiseIsNotCalled) {
  Listener* first = MakeListener("first");
  Listener* second = MakeListener("second");
  first->victim = second;
  gStatic.Add(first, &Listener::OnValue);
  gStatic.Add(second, &Listener::OnValue);
  gStatic.Invoke(7);
  EXPECT_EQ(first->heard, std::vector<int>{7});
  EXPECT_EQ(gStatic.Count(), 1u);
}

TEST_F(EventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  Event<int> event;
  std::vector<std::string> calls;
  int added = 0;
  int second = 0;
  event.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    // Only the value 1 changes the list, so the nested raise with 10 does not recurse.
    if (v == 1) {
      added = event.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
      event.Remove(second);
      // A raise inside a raise sees the list as it is now.
      event.Invoke(10);
    }
  });
  second = event.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
  event.Invoke(1);
  event.Invoke(2);
  // Invoke(1) logs first1, then the nested Invoke(10) reaches first and added but no longer
  // second. Back in the outer raise, second still gets 1 and added does not, while Invoke(2) runs
  // on the changed list.
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first10", "added10", "second1", "first2",
                                             "added2"}));
  event.Remove(added);
  EXPECT_EQ(event.Count(), 1u);
}

TEST_F(EventTest, PlainObjectsKeepMemberSubscriptionsUntilRemoved) {
  Event<int> event;
  struct Plain {
    int sum = 0;
    void OnValue(int v) { sum += v; }
  } a, b;
  event.Add(&a, &Plain::OnValue);
  event.Add(&b, &Plain::OnValue);
  event.Add(&a, &Plain::OnValue);
  event.Invoke(1);
  event.Remove(&a, &Plain::OnValue);  // the last of a's
  event.Invoke(10);
  // a hears 1 twice and 10 once, 2 + 10 = 12; b hears both once, 11.
  EXPECT_EQ(a.sum, 12);
  EXPECT_EQ(b.sum, 11);
  event.RemoveAll(&a);
  EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
