/*
 * Checks, partly at compile time, which objects a handle accepts and which members game code can
 * reach, then at run time how overridden hooks are stepped, when unloaded scenes are freed and
 * what cloning does with dead components and unlisted handles. Small component types supply the
 * cases, and the hook classes write to one shared list of step names that has to be emptied
 * between measurements. Both fixtures start and stop the engine around each test; the scene one
 * also fills the build list before Init.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/engine_internal.h"

using namespace engine;

namespace {

class Marker : public Component {
  ENGINE_COMPONENT(Marker)
};

class Other : public Component {
  ENGINE_COMPONENT(Other)
};

// A handle may only be pointed at its own type, or a type derived from it.
template <class H, class P>
concept CanReset = requires(H h, P p) {
  h.Reset(p);
};
template <class H, class P>
concept CanAssign = requires(H h, P p) {
  h = p;
};
static_assert(CanReset<Ref<Component>, Marker*>);
static_assert(!CanReset<Ref<Marker>, Transform*>);
static_assert(!CanAssign<Ref<Marker>, Other*>);
static_assert(!CanReset<RefBase, Marker*>);
// Going from a handle of the base type to a narrower one is refused too, since nothing at compile
// time proves that the object is a Marker.
static_assert(!std::is_constructible_v<Ref<Marker>, Ref<Component>>);

// Game code sees operations, never the fields that keep dirty flags, versions and lists right.
template <class T>
concept WritesLocalPosition = requires(T& t) {
  // Access is checked as part of the requirement, so a private member makes the concept false
  // instead of breaking the build. A name that does not exist gives false as well, so these names
  // must follow the class.
  t.localPosition_ = Vector3(1, 0, 0);
};
template <class T>
concept WritesEnabled = requires(T& t) {
  t.enabled_ = false;
};
template <class T>
concept WritesActive = requires(T& t) {
  t.activeSelf_ = false;
};
template <class T>
concept Kills = requires(T& t) {
  t.Kill();
};
static_assert(!WritesLocalPosition<Transform>);
static_assert(!WritesEnabled<Marker>);
static_assert(!WritesActive<GameObject>);
static_assert(!Kills<GameObject>);

class HandlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::StartCapture();
    Engine::Init();
  }
  void TearDown() override { Engine::Shutdown(); }
};

TEST_F(HandlesTest, UntypedAssignRefusesAnotherType) {
  auto* go = GameObject::Create("a");
  auto* marker = go->AddComponent<Marker>();
  auto* other = go->AddComponent<Other>();
  Ref<Marker> typed = marker;
  RefBase& untyped = typed;
  EXPECT_FALSE(untyped.Assign(go->transform()));
  EXPECT_FALSE(untyped.Assign(other));
  EXPECT_EQ(typed.get(), marker) << "a refused object leaves the handle as it was";
  EXPECT_TRUE(untyped.Assign(nullptr));
  EXPECT_EQ(typed.get(), nullptr);

  Ref<Component> wide;
  EXPECT_FALSE(static_cast<RefBase&>(wide).Assign(marker))
      << "a handle never written by type knows no type yet";
  // A typed write teaches the handle its bound, which is Component and not the class of the object
  // written: a Marker is accepted next although an Other was stored.
  wide = other;
  EXPECT_TRUE(static_cast<RefBase&>(wide).Assign(marker));
  EXPECT_EQ(wide.get(), marker);

  RefBase plain;
  EXPECT_TRUE(plain.Assign(go));
  EXPECT_EQ(plain.GetObject(), go);
}

// Overrides that end in their base's version, directly or through a base between.
std::vector<std::string> steps;

class Stepper : public Component {
  ENGINE_COMPONENT(Stepper)
 public:
  void FixedUpdate() override {
    steps.push_back("fixed");
    Component::FixedUpdate();
  }
  void Update() override {
    steps.push_back("update");
    Component::Update();
  }
  void LateUpdate() override {
    steps.push_back("late");
    Component::LateUpdate();
  }
};

// Has no ENGINE_COMPONENT line and is not added to an object itself; it is the base between,
// supplying Update to the two classes below.
class PooledBase : public Component {
 public:
  void Update() override { steps.push_back("base"); }
};

class Pooled : public PooledBase {
  ENGINE_COMPONENT(Pooled)
 public:
  void Update() override {
    steps.push_back("pooled");
    PooledBase::Update();
  }
};

class Inherits : public PooledBase {
  ENGINE_COMPONENT(Inherits)
};

static_assert(Component::HookBit(&Marker::Update, Component::kUpdate) == 0);
// &Marker::Update names the version declared in Component, so no bit is set for it.
// &Inherits::Update resolves to the one in PooledBase, which counts as an override although
// Inherits declares none of its own.
static_assert(Component::HookBit(&Inherits::Update, Component::kUpdate) != 0);

TEST_F(HandlesTest, OverridesCallingTheirBaseKeepBeingStepped) {
  GameObject::Create("s")->AddComponent<Stepper>();
  Engine::RunFrames(3);  // 1/60 s frames: one fixed step in the second and third frames
  std::vector<std::string> expected = {"update", "late",  "fixed",  "update",
                                       "late",   "fixed", "update", "late"};
  EXPECT_EQ(steps, expected);

  steps.clear();
  GameObject::Create("p")->AddComponent<Pooled>();
  GameObject::Create("i")->AddComponent<Inherits>();
  steps.clear();
  Engine::RunFrames(3);
  int pooled = 0, base = 0;
  // The Stepper from the first half is still alive and writes to the same list, so entries are
  // counted by name. In three frames Pooled gives 3 pooled and 3 base, and Inherits gives another
  // 3 base.
  for (auto& s : steps) {
    pooled += s == "pooled";
    base += s == "base";
  }
  EXPECT_EQ(pooled, 3);
  EXPECT_EQ(base, 6) << "the pooled component's base and the inheriting component both run";
}

class SceneHolder : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::StartCapture();
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("a", [](Scene&) { GameObject::Create("in a"); });
    Engine::Init();
  }
  void TearDown() override {
    Engine::Shutdown();
    SceneManager::ClearBuild();
  }
};

TEST_F(SceneHolder, UnloadedScenesAreFreedAtTheEndOfTheirFrame) {
  for (int i = 0; i < 4; ++i) {
    SceneManager::LoadScene(0);
    Engine::RunFrames(1);
    EXPECT_EQ(CoreAccess::RetiredSceneCount(), 0u);
  }
  // Within the frame of the load the old scene is still there for its readers.
  struct Reader : Component {
    ENGINE_COMPONENT(Reader)
   public:
    Scene* seen = nullptr;
    size_t held = 0;
    void Update() override {
      // Keeps what the first Update saw, which falls in the frame of the load; a later one would
      // find the count back at 0.
      if (seen) return;
      seen = &SceneManager::GetActiveScene();
      held = CoreAccess::RetiredSceneCount();
    }
  };
  auto* reader = GameObject::Create("reader")->AddComponent<Reader>();
  // The reader has to survive the load it observes.
  SceneManager::DontDestroyOnLoad(reader->gameObject());
  SceneManager::LoadScene(0);
  Engine::RunFrames(1);
  EXPECT_EQ(reader->held, 1u);
  EXPECT_EQ(CoreAccess::RetiredSceneCount(), 0u);
}

TEST_F(HandlesTest, InstantiatingADeadComponentGivesNoneAndNoCopy) {
  auto* go = GameObject::Create("template");
  auto* marker = go->AddComponent<Marker>();
  DestroyImmediate(marker);
  // The root count is compared afterwards, because a null result alone would not show that no copy
  // was left in the scene.
  size_t roots = SceneManager::GetActiveScene().GetRootGameObjects().size();
  const Component* asBase = marker;
  EXPECT_EQ(Instantiate(asBase), nullptr);
  EXPECT_EQ(Instantiate(asBase, Vector3(1, 0, 0), Quaternion(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), roots);
  // The dead component no longer has an index, while the transform holds the first slot.
  EXPECT_EQ(detail::IndexOfComponent(marker), -1);
  EXPECT_EQ(detail::IndexOfComponent(go->transform()), 0);
}

// A handle left out of a field list keeps pointing into the template after Instantiate; check
// builds name the component so the list can be mended.
struct Aimer : Component {
  ENGINE_COMPONENT(Aimer)
 public:
  Ref<Transform> listed;
  Ref<Transform> forgotten;
  void Fields(FieldVisitor& v) override { v("listed", listed); }
};

TEST_F(HandlesTest, ACloneHandleMissingFromTheFieldListIsReported) {
#ifndef TERVANE_CLONE_CHECKS
  GTEST_SKIP() << "reported in debug and sanitizer builds only";
#else
  Log::StartCapture();
  auto* root = GameObject::Create("turret");
  auto* barrel = GameObject::Create("barrel");
  barrel->transform()->SetParent(root->transform(), false);
  auto* aimer = root->AddComponent<Aimer>();
  aimer->listed = barrel->transform();
  aimer->forgotten = barrel->transform();

  // Drops what was logged during the set-up, so the count below covers this Instantiate alone.
  Log::ClearCaptured();
  auto* copy = Instantiate(aimer);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->listed.get(), barrel->transform()) << "the listed handle was remapped";
  EXPECT_EQ(copy->forgotten.get(), barrel->transform());
  EXPECT_EQ(Log::Count("Aimer on \"turret(Clone)\" still points at \"barrel\""), 1);

  // A handle to something outside the template is meant to stay; nothing is reported.
  auto* outside = GameObject::Create("target");
  aimer->forgotten = outside->transform();
  Log::ClearCaptured();
  ASSERT_NE(Instantiate(aimer), nullptr);
  EXPECT_FALSE(Log::Contains("still points at"));
#endif
}

}  // namespace
