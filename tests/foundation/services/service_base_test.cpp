/*
 * Checks three singleton bases for engine components: how an instance is found or created, what
 * happens to a duplicate, and which objects survive a scene load. Small component classes defined
 * here derive from the bases and count calls where a test needs that. Registration is static per
 * type, so the tests follow it through creation, duplication and destruction, often with Ref
 * handles that turn false once their target is gone. Scene changes are driven by building small
 * scenes, loading them and running frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/services/orvale_singleton.h"
#include "foundation/services/persistent_singleton.h"
#include "foundation/services/singleton_service.h"
#include "tests/foundation/foundation_engine_fixture.h"

namespace tervane {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::SceneManager;

// Passes Awake on to the base, so it registers as soon as the component is added. HidingService
// below is the counterpart that does not.
class CounterService : public SingletonService<CounterService> {
  ENGINE_COMPONENT(CounterService)
 public:
  // Static, so it carries over from one test to the next; a test that reads it has to set it to 0
  // first.
  static inline int awakeRuns = 0;
  int value = 0;
  void Awake() override {
    SingletonService::Awake();
    ++awakeRuns;
  }
};

// Hides the base creation step, so it registers only through Instance.
class HidingService : public SingletonService<HidingService> {
  ENGINE_COMPONENT(HidingService)
 public:
  void Awake() override {}
};

int CountNamed(const std::string& name) {
  int count = 0;
  engine::ForEachGameObject(
      [&](GameObject* go) {
        // The callback returns true for a match as well, so that the walk goes on. Stopping at the
        // first hit would hide a second object of the same name.
        if (go->name() == name) ++count;
        return true;
      },
      true);
  return count;
}

using ServiceBaseTest = testing::FoundationEngineTest;

TEST_F(ServiceBaseTest, InstanceCreatesOneObjectNamedAfterTheTypeAndKeepsReturningIt) {
  CounterService::awakeRuns = 0;
  EXPECT_FALSE(CounterService::IsInstanceExisting());
  EXPECT_EQ(CountNamed("CounterService"), 0) << "IsInstanceExisting never creates";
  CounterService* first = CounterService::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "CounterService");
  EXPECT_EQ(CounterService::awakeRuns, 1) << "the creation step ran inside the request";
  EXPECT_TRUE(CounterService::IsInstanceExisting());
  EXPECT_EQ(CounterService::Instance(), first);
  // The frames give work that was put off to a later frame a chance to show, such as a second
  // object being created.
  Engine::RunFrames(2);
  EXPECT_EQ(CounterService::Instance(), first);
  EXPECT_EQ(CountNamed("CounterService"), 1);
}

TEST_F(ServiceBaseTest, InstanceFindsAnExistingServiceInsteadOfCreating) {
  auto* holder = GameObject::Create("scene-service");
  // The holder has a name of its own, so a count of 0 for the type's name proves that no object
  // was created.
  auto* existing = holder->AddComponent<CounterService>();
  EXPECT_EQ(CounterService::Instance(), existing);
  EXPECT_EQ(CountNamed("CounterService"), 0);
}

TEST_F(ServiceBaseTest, ServiceThatHidesTheCreationStepRegistersOnFirstRequest) {
  auto* existing = GameObject::Create("hider")->AddComponent<HidingService>();
  EXPECT_FALSE(HidingService::IsInstanceExisting());
  // The empty Awake leaves the component unregistered although it exists. Instance has to search
  // for it and register what it finds, and the next check sees that registration.
  EXPECT_EQ(HidingService::Instance(), existing);
  EXPECT_TRUE(HidingService::IsInstanceExisting());
  EXPECT_EQ(CountNamed("HidingService"), 0);
}

TEST_F(ServiceBaseTest, DuplicateInASceneLogsAndDisappearsAndTheFirstStaysRegistered) {
  SceneManager::ClearBuild();
  // Both services are added while the scene is being built. Original registers first, so Copy
  // finds the place taken when it is added.
  int scene = SceneManager::AddToBuild("services", [](engine::Scene&) {
    GameObject::Create("Original")->AddComponent<CounterService>()->value = 1;
    GameObject::Create("Copy")->AddComponent<CounterService>()->value = 2;
  });
  SceneManager::LoadScene(scene);
  Engine::RunFrames(1);

  EXPECT_TRUE(
      engine::Log::Contains(LogLevel::Warning, std::string(kDuplicateSingletonText) + "Copy"));
  EXPECT_EQ(GameObject::Find("Copy"), nullptr) << "the copy is destroyed at once";
  ASSERT_TRUE(CounterService::IsInstanceExisting())
      << "the copy's destruction must not unregister the live service";
  CounterService* service = CounterService::Instance();
  EXPECT_EQ(service->value, 1);
  EXPECT_EQ(service->gameObject()->name(), "Original");
}

TEST_F(ServiceBaseTest, DestroyedDuplicateLeavesRegistrationSoInstanceNeedsNoSearch) {
  CounterService* first = CounterService::Instance();
  // A search skips disabled components, so a search here would create a second service.
  first->SetEnabled(false);
  auto* copy = GameObject::Create("Copy");
  // The handle can be tested after its object is gone, which the raw pointer cannot. Adding the
  // component below destroys the copy at once, so copy must not be used after that.
  Ref<GameObject> copyHandle(copy);
  copy->AddComponent<CounterService>();
  EXPECT_FALSE(copyHandle);
  EXPECT_TRUE(CounterService::IsInstanceExisting());
  EXPECT_EQ(CounterService::Instance(), first);
  EXPECT_EQ(CountNamed("CounterService"), 1);
}

TEST_F(ServiceBaseTest, DestroyingTheRegisteredServiceUnregistersIt) {
  CounterService* first = CounterService::Instance();
  engine::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(CounterService::IsInstanceExisting());
  CounterService* second = CounterService::Instance();
  ASSERT_NE(second, nullptr);
  // Comparing second with first would prove nothing, because the memory of the destroyed service
  // may be reused. Being alive is what counts.
  EXPECT_TRUE(second->IsAlive());
}

TEST_F(ServiceBaseTest, ServiceSurvivesSceneLoadsOnlyWhileDontDestroyOnLoadIsSet) {
  SceneManager::ClearBuild();
  int a = SceneManager::AddToBuild("A", [](engine::Scene&) {
    auto* service = GameObject::Create("Local")->AddComponent<HidingService>();
    // There is still time to clear the flag after AddComponent, because this type skips the base
    // creation step. It is registered later, through Instance.
    service->dontDestroyOnLoad = false;
  });
  int b = SceneManager::AddToBuild("B", [](engine::Scene&) {});
  SceneManager::LoadScene(a);
  Engine::RunFrames(1);

  Ref<CounterService> kept(CounterService::Instance());
  // This request registers the service. Without it the final IsInstanceExisting check would be
  // false from the start and say nothing about the scene load.
  Ref<HidingService> local(HidingService::Instance());
  ASSERT_TRUE(local);
  SceneManager::LoadScene(b);
  Engine::RunFrames(2);

  // Confirms that the scene change really took place; otherwise the survival of kept would mean
  // nothing.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), b);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(CounterService::IsInstanceExisting());
  EXPECT_EQ(CounterService::Instance(), kept.get());
  EXPECT_FALSE(local) << "a service with the flag cleared goes with its scene";
  EXPECT_FALSE(HidingService::IsInstanceExisting());
}

// ---- the two unused bases ----

class Finder : public Orvale::Singleton<Finder> {
  ENGINE_COMPONENT(Finder)
};

// Init comes from ICanInit and is called by the base, here just counted, so the tests can see how
// often the one-time step runs.
class Keeper : public Orvale::PersistentSingleton<Keeper>, public Orvale::ICanInit {
  ENGINE_COMPONENT(Keeper)
 public:
  static inline int inits = 0;
  void Init() override { ++inits; }
};

using OrvaleSingletonTest = testing::FoundationEngineTest;

TEST_F(OrvaleSingletonTest, SingletonFindsButNeverCreates) {
  // With no Finder present the request returns null and leaves the scene as it was, so callers of
  // this base have to allow for null.
  EXPECT_EQ(Finder::I(), nullptr);
  EXPECT_EQ(CountNamed("Finder"), 0);
  auto* found = GameObject::Create("f")->AddComponent<Finder>();
  EXPECT_EQ(Finder::I(), found);
}

TEST_F(OrvaleSingletonTest, SingletonDuplicateLogsAndIsDestroyed) {
  auto* first = GameObject::Create("first")->AddComponent<Finder>();
  Ref<GameObject> second(GameObject::Create("second"));
  second->AddComponent<Finder>();
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error, std::string(Orvale::kTwoInstancesText) +
                                                         "Finder" + Orvale::kDestroyOneText));
  // The check waits for a frame, unlike the one for SingletonService above, where the copy is
  // already gone when AddComponent returns.
  Engine::RunFrames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(Finder::I(), first);
}

TEST_F(OrvaleSingletonTest, PersistentSingletonDetachesSurvivesLoadsAndInitsOnce) {
  Keeper::inits = 0;
  SceneManager::ClearBuild();
  int next = SceneManager::AddToBuild("next", [](engine::Scene&) {});
  auto* parent = GameObject::Create("parent");
  auto* keeper = GameObject::Create("keeper", parent->transform())->AddComponent<Keeper>();
  // The keeper was created under a parent and is a root object once the component is added. Init
  // has run by then too, before a single frame.
  EXPECT_EQ(keeper->transform()->parent(), nullptr);
  EXPECT_EQ(Keeper::inits, 1);

  Ref<GameObject> duplicate(GameObject::Create("duplicate"));
  duplicate->AddComponent<Keeper>();
  Engine::RunFrames(1);
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(Keeper::I(), keeper);
  EXPECT_EQ(Keeper::inits, 1) << "a destroyed duplicate must not re-arm the one-time init";

  SceneManager::LoadScene(next);
  Engine::RunFrames(2);
  // The keeper outside the new scene is still the registered one, after both a destroyed duplicate
  // and a scene load.
  EXPECT_EQ(Keeper::IRaw(), keeper);
  EXPECT_TRUE(keeper->IsAlive());
}

TEST_F(OrvaleSingletonTest, PersistentSingletonInitRunsAgainForANewInstance) {
  Keeper::inits = 0;
  Ref<GameObject> first(GameObject::Create("first"));
  first->AddComponent<Keeper>();
  // Destroying the registered instance clears the registration and re-arms Init. The count then
  // goes 1, 2, whereas destroying a mere duplicate, as in the test above, leaves it at 1.
  engine::DestroyImmediate(first.get());
  EXPECT_EQ(Keeper::IRaw(), nullptr);
  auto* second = GameObject::Create("second")->AddComponent<Keeper>();
  EXPECT_EQ(Keeper::I(), second);
  EXPECT_EQ(Keeper::inits, 2);
}

}  // namespace
}  // namespace tervane
