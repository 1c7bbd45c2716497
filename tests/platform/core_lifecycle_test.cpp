/*
 * Drives the engine core through creation, activation, destruction, cloning, lookup, transforms,
 * systems, events and messages, and compares the outcome with exact expectations. Many lifecycle
 * tests work through a shared journal: a probe component appends its label and the callback's
 * name, and the test compares the sequence, often after clearing what the set-up wrote.
 * Activation, AddComponent and DestroyImmediate run their callbacks within the call, whereas
 * Start, Update and a deferred Destroy need Engine::RunFrames. The fixture empties the journal
 * before Init and shuts the engine down after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/core.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

class Probe : public Component {
  ENGINE_COMPONENT(Probe)
 public:
  // Tests set this after AddComponent, which has already run Awake and OnEnable on an active
  // object, so those two are logged as probe and later callbacks under the new name.
  std::string label = "probe";
  void Awake() override { journal.push_back(label + ".Awake"); }
  void OnEnable() override { journal.push_back(label + ".OnEnable"); }
  void Start() override { journal.push_back(label + ".Start"); }
  void Update() override { journal.push_back(label + ".Update"); }
  void OnDisable() override { journal.push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

class SelfDestroyer : public Component {
  ENGINE_COMPONENT(SelfDestroyer)
 public:
  void Awake() override { DestroyImmediate(gameObject()); }
  void OnDestroy() override { journal.push_back("SelfDestroyer.OnDestroy"); }
};

// Holds one handle inside its hierarchy and one outside it.
class Linker : public Component {
  ENGINE_COMPONENT(Linker)
 public:
  Ref<Transform> inner;
  Ref<GameObject> outer;
  std::vector<Ref<Probe>> probes;
  // Left out of the field list below; a clone starts with it empty.
  Callback<void()> onDone;
  void Fields(FieldVisitor& v) override {
    v("inner", inner);
    v("outer", outer);
    v("probes", probes);
  }
};

class Spawner : public Component {
  ENGINE_COMPONENT(Spawner)
 public:
  void Update() override {
    // Spawns once, so that later frames add nothing but the probe's own calls.
    if (spawned) return;
    spawned = true;
    auto* p = GameObject::Create("late")->AddComponent<Probe>();
    p->label = "late";
    journal.push_back("spawned");
  }
  bool spawned = false;
};

// Spawns on its way out, as death effects and debris do: a component on its own object, or a
// child under it.
class DyingSpawner : public Component {
  ENGINE_COMPONENT(DyingSpawner)
 public:
  // Chooses the callback that spawns: OnDisable when true, OnDestroy when false.
  bool inDisable = true;
  bool asChild = false;
  // Static, because the spawners are dead by the time the test looks at what they made.
  static inline std::vector<Ref<Probe>> spawned;
  static inline std::vector<Ref<GameObject>> spawnedChildren;
  void OnDisable() override {
    if (inDisable) Spawn();
  }
  void OnDestroy() override {
    if (!inDisable) Spawn();
  }

 private:
  void Spawn() {
    GameObject* host = gameObject();
    if (asChild) {
      // The debris is parented to the object being torn down, so the teardown has to reach a child
      // that was not there when it began.
      host = GameObject::Create("debris", transform());
      spawnedChildren.emplace_back(host);
    }
    Probe* p = host->AddComponent<Probe>();
    p->label = "spawned";
    spawned.emplace_back(p);
  }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    Log::StartCapture();
    Engine::Init();
  }
  void TearDown() override { Engine::Shutdown(); }
};

TEST_F(CoreTest, AwakeRunsForDisabledComponentButEnableAndStartWait) {
  auto* go = GameObject::Create("a");
  // A component added disabled still wakes inside AddComponent on an active object.
  go->SetActive(true);
  auto* p = go->AddComponent<Probe>();
  EXPECT_EQ(journal, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
  // Disabling before the first frame leaves Start still owed. It is paid once the component is
  // enabled again: the journal then shows OnEnable, Start and Update in that order.
  p->SetEnabled(false);
  journal.clear();
  Engine::RunFrames(2);
  EXPECT_TRUE(journal.empty()) << "a disabled component gets no Start or Update";
  p->SetEnabled(true);
  Engine::RunFrames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"probe.OnEnable", "probe.Start", "probe.Update"}));
}

TEST_F(CoreTest, InactiveObjectDefersAwakeUntilActivated) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  go->AddComponent<Probe>();
  Engine::RunFrames(1);
  EXPECT_TRUE(journal.empty());
  // Waking happens inside SetActive; no frame runs before the check.
  go->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
}

TEST_F(CoreTest, StartRunsOnceBeforeFirstUpdateEvenWhenCreatedMidFrame) {
  // The first frame runs Spawner::Update, which creates the probe, and the probe's one Update in
  // two frames falls in the second. A component made in the middle of a frame is thus not updated
  // in that same frame.
  GameObject::Create("s")->AddComponent<Spawner>();
  Engine::RunFrames(2);
  // The label is set after AddComponent, so Awake and OnEnable still carry the default.
  std::vector<std::string> expected = {"probe.Awake", "probe.OnEnable", "spawned", "late.Start",
                                       "late.Update"};
  EXPECT_EQ(journal, expected);
  Engine::RunFrames(1);
  EXPECT_EQ(journal.back(), "late.Update");
  // The third frame adds an Update but no second Start.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late.Start"), 1);
}

TEST_F(CoreTest, DestroyIsDeferredToEndOfFrameAndHandlesReadNone) {
  auto* go = GameObject::Create("victim");
  auto* p = go->AddComponent<Probe>();
  Ref<Probe> handle(p);
  Ref<GameObject> goHandle(go);
  Destroy(go);
  EXPECT_TRUE(handle) << "still live until the end of the frame";
  EXPECT_EQ(GameObject::Find("victim"), go);
  Engine::RunFrames(1);
  // The handles turn empty by themselves when their target dies, without being written to; the raw
  // pointers keep their old value and must not be followed after this frame.
  EXPECT_FALSE(handle);
  EXPECT_FALSE(goHandle);
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  auto disable = std::find(journal.begin(), journal.end(), "probe.OnDisable");
  auto destroy = std::find(journal.begin(), journal.end(), "probe.OnDestroy");
  ASSERT_NE(disable, journal.end());
  EXPECT_LT(disable, destroy);
}

// Reads the structure version from its own OnDestroy, as a cache refreshed by a callback there
// would.
class VersionReader : public Component {
  ENGINE_COMPONENT(VersionReader)
 public:
  static inline uint64_t seen = 0;
  void OnDestroy() override { seen = GameObject::structureVersion(); }
};

// OnDestroy stores the structure version, and the version must have moved on once the object is
// dead. Otherwise a cache rebuilt inside the callback, while the object could still be found,
// would carry the current number and go on handing out a dead object.
TEST_F(CoreTest, AVersionReadDuringADestroyIsStaleOnceTheObjectIsDead) {
  enum class How { ComponentNow, ComponentAtFrameEnd, ObjectNow, ChildObjectAtFrameEnd };
  for (How how : {How::ComponentNow, How::ComponentAtFrameEnd, How::ObjectNow,
                  How::ChildObjectAtFrameEnd}) {
    SCOPED_TRACE(static_cast<int>(how));
    auto* parent = GameObject::Create("parent");
    auto* go = GameObject::Create("dying", parent->transform());
    Ref<VersionReader> reader(go->AddComponent<VersionReader>());
    // Zero stands for a callback that has not run, so a nonzero value later proves that this pass
    // wrote it.
    VersionReader::seen = 0;
    switch (how) {
      case How::ComponentNow: DestroyImmediate(reader.get()); break;
      case How::ComponentAtFrameEnd: Destroy(reader.get()); break;
      case How::ObjectNow: DestroyImmediate(go); break;
      case How::ChildObjectAtFrameEnd: Destroy(go); break;
    }
    // Completes the two deferred ways; for the immediate ones it is an ordinary frame with nothing
    // left to destroy.
    Engine::RunFrames(1);
    ASSERT_FALSE(reader);
    ASSERT_NE(VersionReader::seen, 0u) << "OnDestroy ran";
    EXPECT_NE(GameObject::structureVersion(), VersionReader::seen);
    // Also takes the child object in the passes where just its component was destroyed.
    DestroyImmediate(parent);
  }
}

// The object dies inside its own AddComponent call, so the pointer which that call returns is not
// used. OnDestroy still runs, and the two further frames would bring out a pending Start that
// still referred to the dead component.
TEST_F(CoreTest, DestroyImmediateInsideAwakeIsSafe) {
  auto* go = GameObject::Create("doomed");
  Ref<GameObject> handle(go);
  go->AddComponent<SelfDestroyer>();
  EXPECT_FALSE(handle);
  EXPECT_EQ(journal, (std::vector<std::string>{"SelfDestroyer.OnDestroy"}));
  Engine::RunFrames(2);
  EXPECT_EQ(GameObject::Find("doomed"), nullptr);
}

TEST_F(CoreTest, TeardownStaysValidWhenCallbacksSpawnOnTheDyingObject) {
  enum class How { Destroy, DestroyImmediate, SceneUnload };
  struct Case {
    const char* label;
    bool inDisable;
    bool asChild;
    How how;
    // The whole journal expected from the three spawned probes. If they woke, it holds three pairs
    // of Awake and OnEnable, one pair per spawner, then three OnDisable and three OnDestroy;
    // otherwise it is empty.
    std::vector<std::string> spawnedJournal;
  };
  // What is spawned while the object is disabled wakes (before its label is set), and then dies
  // with it.
  const std::vector<std::string> woke{
      "probe.Awake",       "probe.OnEnable",    "probe.Awake",       "probe.OnEnable",
      "probe.Awake",       "probe.OnEnable",    "spawned.OnDisable", "spawned.OnDisable",
      "spawned.OnDisable", "spawned.OnDestroy", "spawned.OnDestroy", "spawned.OnDestroy"};
  // A component spawned during OnDestroy is not woken, so it gets no OnDisable or OnDestroy
  // either. Its handle must still read none afterwards.
  const std::vector<std::string> never{};
  const Case cases[] = {
      {"component in OnDisable, Destroy", true, false, How::Destroy, woke},
      {"component in OnDestroy, Destroy", false, false, How::Destroy, never},
      {"child in OnDisable, Destroy", true, true, How::Destroy, woke},
      {"child in OnDestroy, Destroy", false, true, How::Destroy, never},
      {"component in OnDisable, DestroyImmediate", true, false, How::DestroyImmediate, woke},
      {"child in OnDestroy, DestroyImmediate", false, true, How::DestroyImmediate, never},
      {"component in OnDisable, scene unload", true, false, How::SceneUnload, woke},
      {"child in OnDestroy, scene unload", false, true, How::SceneUnload, never},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case runs its own engine. The first Init follows the fixture's with no Shutdown between
    // them, and TearDown follows the last Shutdown, so both calls have to bear being repeated.
    Engine::Init();
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("level", [](Scene&) {});
    // Puts the car into a scene from the build list. The unload case loads the same index again,
    // which replaces this scene with a fresh one and takes the car with it.
    SceneManager::LoadScene(0);
    Engine::RunFrames(1);
    // These lists are shared by the cases and still hold the handles of the one before, which
    // would upset the count of 3 below.
    DyingSpawner::spawned.clear();
    DyingSpawner::spawnedChildren.clear();
    auto* car = GameObject::Create("car");
    // Several at once, so the component and child lists must grow while they are walked.
    for (int i = 0; i < 3; ++i) {
      auto* s = car->AddComponent<DyingSpawner>();
      s->inDisable = c.inDisable;
      s->asChild = c.asChild;
    }
    Ref<GameObject> handle(car);
    journal.clear();
    if (c.how == How::Destroy) {
      Destroy(car);
      Engine::RunFrames(1);
    } else if (c.how == How::DestroyImmediate) {
      DestroyImmediate(car);
    } else {
      SceneManager::LoadScene(0);
      Engine::RunFrames(1);
    }
    EXPECT_FALSE(handle);
    EXPECT_EQ(DyingSpawner::spawned.size(), 3u);
    for (auto& p : DyingSpawner::spawned) EXPECT_FALSE(p) << "a spawned component outlived it";
    for (auto& g : DyingSpawner::spawnedChildren) EXPECT_FALSE(g) << "a spawned child outlived it";
    EXPECT_EQ(journal, c.spawnedJournal);
    // Passing true widens the search to inactive objects, so a probe left under a deactivated
    // parent would be found too.
    EXPECT_EQ(FindObjectOfType<Probe>(true), nullptr);
    // Steps the engine after the teardown, when an entry left behind for a dead object would be
    // used.
    Engine::RunFrames(2);
    Engine::Shutdown();
  }
}

TEST_F(CoreTest, DestroyingParentTakesChildrenAllDisablesBeforeDestroys) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent->transform());
  parent->AddComponent<Probe>()->label = "p";
  child->AddComponent<Probe>()->label = "c";
  journal.clear();
  // The teardown goes over the hierarchy twice, parent first each time, so a parent's OnDestroy
  // does not run while a component on its child is still enabled.
  DestroyImmediate(parent);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(CoreTest, InstantiateRemapsInnerHandlesButKeepsOuterOnes) {
  auto* outside = GameObject::Create("outside");
  auto* original = GameObject::CreateTemplate("car");
  auto* wheel = GameObject::Create("wheel", original->transform());
  // Being a template reaches down the hierarchy: this probe sits on a child made with plain
  // Create, yet it stays unwoken as well.
  auto* probe = wheel->AddComponent<Probe>();
  auto* linker = original->AddComponent<Linker>();
  linker->inner = wheel->transform();
  linker->outer = outside;
  linker->probes = {probe};
  // Filled so that an empty callback in the copy means it was dropped, not that there was nothing
  // to copy.
  linker->onDone = [] {};
  EXPECT_TRUE(journal.empty()) << "templates get no lifecycle";

  auto* copy = Instantiate(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "car(Clone)");
  auto* copyLinker = copy->GetComponent<Linker>();
  ASSERT_NE(copyLinker, nullptr);
  Transform* copyWheel = copy->transform()->GetChild(0);
  // inner and the element of probes pointed into the template, so in the copy they point at the
  // counterparts there. outer pointed at an object beyond the template and stays as it was.
  EXPECT_EQ(copyLinker->inner.get(), copyWheel);
  EXPECT_NE(copyLinker->inner.get(), wheel->transform());
  EXPECT_EQ(copyLinker->outer.get(), outside);
  EXPECT_EQ(copyLinker->probes[0].get(), copyWheel->gameObject()->GetComponent<Probe>());
  EXPECT_FALSE(copyLinker->onDone) << "callbacks are wired again by their owners";
  EXPECT_EQ(journal, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
}

TEST_F(CoreTest, InstantiateComponentReturnsMatchingComponentAndPlacesIt) {
  auto* original = GameObject::CreateTemplate("crate");
  original->AddComponent<Probe>()->label = "crate";
  auto* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  // The position is in world space even when a parent is given: x is 1 under a parent at 10, so
  // the local x becomes 1 - 10 = -9.
  Probe* copy = Instantiate(original->GetComponent<Probe>(), Vector3(1, 2, 3),
                            Quaternion(1, 0, 0, 0), parent->transform());
  ASSERT_NE(copy, nullptr);
  // Probe has no field list, yet its label is carried over; a plain value does not have to be
  // listed to be copied.
  EXPECT_EQ(copy->label, "crate");
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  EXPECT_NEAR(copy->transform()->position().x, 1, 1e-5);
  EXPECT_NEAR(copy->transform()->localPosition().x, -9, 1e-5);
}

TEST_F(CoreTest, FindsByTypeNameTagPathAndInactive) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root->transform());
  auto* b = GameObject::Create("b", a->transform());
  b->SetTag("Player");
  auto* hidden = GameObject::Create("hidden");
  hidden->AddComponent<Probe>()->label = "hidden";
  hidden->SetActive(false);
  // The path starts below the transform it is asked of, so root itself is not part of it.
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
  EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), b);
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
  ASSERT_NE(FindObjectOfType<Probe>(true), nullptr);
  EXPECT_EQ(FindObjectOfType<Probe>(true)->label, "hidden");
  // The hidden probe lives on a separate root object, so nothing under root matches until b gets
  // one.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  b->AddComponent<Probe>()->label = "deep";
  EXPECT_EQ(root->GetComponentInChildren<Probe>()->label, "deep");
  // The search upwards begins at the object itself, so b's own transform is found before that of
  // a.
  EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
}

TEST_F(CoreTest, TransformChildWorldPoseValidRightAfterParentMoves) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent->transform());
  // The quarter turn about y carries this +z offset to +x, so the child ends at 5 + 1 = 6 on x and
  // 0 on z. No frame runs between the writes and the read; the pose has to be right on demand.
  child->transform()->SetLocalPosition({0, 0, 1});
  parent->transform()->SetRotation(Quaternion(glm::radians(Vector3(0, 90, 0))));
  parent->transform()->SetPosition({5, 0, 0});
  Vector3 p = child->transform()->position();
  EXPECT_NEAR(p.x, 6, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  EXPECT_NEAR(child->transform()->forward().x, 1, 1e-5);
  Vector3 e = child->transform()->eulerAngles();
  EXPECT_NEAR(e.y, 90, 1e-3);
  // Passing true keeps the world pose, so x stays 6 although the parent's turn and offset no
  // longer apply.
  child->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(child->transform()->position().x, 6, 1e-5);
}

// The inverse is kept between moves: every kind of write, on the transform or a parent, must
// refresh it.
TEST_F(CoreTest, TransformInversesUndoTheWorldPoseAndFollowEveryMove) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent->transform());
  Transform* pt = parent->transform();
  Transform* ct = child->transform();
  pt->SetPositionAndRotation({3, -2, 7}, Quaternion(glm::radians(Vector3(20, 70, -35))));
  // An uneven scale above a rotated child combines into a shear, which an inverse built from one
  // position, one rotation and one scale could not undo.
  pt->SetLocalScale({2, 0.5f, 3});
  ct->SetLocalPositionAndRotation({1, 2, -1}, Quaternion(glm::radians(Vector3(-10, 15, 40))));
  ct->SetLocalScale({0.7f, 1.5f, 1.1f});
  const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 9}};
  auto expectRoundTrips = [&](const char* after) {
    SCOPED_TRACE(after);
    for (const Vector3& p : points) {
      // The point goes out through the world pose and comes back through the inverse, so an
      // inverse left over from before a move would return a different point.
      Vector3 back = ct->InverseTransformPoint(ct->TransformPoint(p));
      Vector3 vec = ct->InverseTransformVector(ct->TransformVector(p));
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(back[i], p[i], 1e-4f);
        EXPECT_NEAR(vec[i], p[i], 1e-4f);
      }
    }
    Matrix4x4 id = ct->worldToLocalMatrix() * ct->localToWorldMatrix();
    // Matrices are indexed column first; the product has to be the identity, 1 where column and
    // row agree and 0 elsewhere.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(id[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
  };
  expectRoundTrips("set up");
  ct->InverseTransformPoint(Vector3(0));  // the inverse is now kept
  pt->SetPosition({-5, 1, 2});
  expectRoundTrips("parent moved");
  pt->Rotate(Vector3(0, 1, 0), 30.0f);
  expectRoundTrips("parent rotated");
  pt->SetLocalScale({1, 2, 0.5f});
  expectRoundTrips("parent scaled");
  ct->SetLocalScale({2, 2, 2});
  expectRoundTrips("child scaled");
  // A world write under the scaled, rotated parent lands where it was asked.
  ct->SetPosition({10, 20, 30});
  Vector3 at = ct->position();
  EXPECT_NEAR(at.x, 10, 1e-3f);
  EXPECT_NEAR(at.y, 20, 1e-3f);
  EXPECT_NEAR(at.z, 30, 1e-3f);
  // The parent's inverse turns the world target into the local position that the write must have
  // stored in the child.
  Vector3 local = pt->InverseTransformPoint({10, 20, 30});
  EXPECT_NEAR(glm::length(local - ct->localPosition()), 0, 1e-4f);
}

// The world scale is kept between moves too: each write, here or above, must refresh it. With a
// uniformly scaled parent it is the parent's scale times the child's own, whatever turns.
TEST_F(CoreTest, TheKeptWorldScaleFollowsEveryMove) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent->transform());
  auto* other = GameObject::Create("o");
  Transform* pt = parent->transform();
  Transform* ct = child->transform();
  other->transform()->SetLocalScale({3, 3, 3});
  // Turned before anything is scaled, to show that the child's own rotation does not enter the
  // product while the scales above it are uniform.
  ct->SetLocalRotation(Quaternion(glm::radians(Vector3(10, 40, -25))));
  struct Step {
    const char* what;
    std::function<void()> write;
    Vector3 expected;
  };
  // The steps build on each other, so their order matters. The child's (2, 0.5, 1.5) gives (4, 1,
  // 3) under a parent scale of 2, (1, 0.25, 0.75) under 0.5, and (6, 1.5, 4.5) once it hangs below
  // the other object with its 3.
  const Step steps[] = {
      {"as made", [] {}, {1, 1, 1}},
      {"child scaled", [&] { ct->SetLocalScale({2, 0.5f, 1.5f}); }, {2, 0.5f, 1.5f}},
      {"parent scaled", [&] { pt->SetLocalScale({2, 2, 2}); }, {4, 1, 3}},
      {"parent turned", [&] { pt->Rotate(Vector3(0, 1, 0), 30.0f); }, {4, 1, 3}},
      {"child turned", [&] { ct->Rotate(Vector3(1, 0, 0), 50.0f); }, {4, 1, 3}},
      {"parent scaled again", [&] { pt->SetLocalScale({0.5f, 0.5f, 0.5f}); }, {1, 0.25f, 0.75f}},
      {"moved under another", [&] { ct->SetParent(other->transform(), false); }, {6, 1.5f, 4.5f}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.write();
    // The first read follows the write and has to notice it; the second must get the same answer
    // from the value kept since.
    for (int read = 0; read < 2; ++read) {
      Vector3 s = ct->lossyScale();
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], step.expected[i], 1e-4f);
    }
  }
}

// A move must reach every transform below as a new version and a new world pose, whatever marks
// the subtree already had and whatever was read of it since: physics trusts an unchanged version.
TEST_F(CoreTest, EveryMoveReachesTheVersionsAndPosesBelow) {
  struct Tree {
    Transform *root, *mid, *other, *leaf;
  };
  struct Case {
    const char* name;
    // Leaves the tree with its own mixture of moved, read and reparented transforms, from which
    // the moves of the root below must still reach the leaf.
    std::function<void(Tree&)> before;
  };
  const Case cases[] = {
      {"AllClean", [](Tree& t) { t.leaf->position(); }},
      {"AncestorsMarkedUnread",
       [](Tree& t) {
         t.root->SetPosition({1, 0, 0});
         t.mid->SetLocalPosition({0, 1, 0});
       }},
      {"LeafReadBetweenTwoMarks",
       [](Tree& t) {
         t.root->SetPosition({1, 0, 0});
         t.leaf->version();
         t.root->SetPosition({2, 0, 0});
       }},
      {"SiblingReadUnderAMarkedRoot",
       [](Tree& t) {
         t.root->SetPosition({1, 0, 0});
         t.other->version();
       }},
      {"MidReadLeafNot",
       [](Tree& t) {
         t.root->SetPosition({1, 0, 0});
         t.mid->version();
         t.root->SetPosition({3, 0, 0});
       }},
      {"MovedUnderAMarkedParent",
       [](Tree& t) {
         t.leaf->version();
         t.other->SetLocalPosition({0, 0, 4});
         t.leaf->SetParent(t.other, false);
       }},
      {"ReadThenReparentedUnderAMarkedParent",
       [](Tree& t) {
         t.other->SetLocalPosition({0, 0, 4});
         t.root->SetPosition({1, 0, 0});
         t.leaf->version();
         t.leaf->SetParent(t.other, false);
         t.leaf->version();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    t.root = GameObject::Create("root")->transform();
    t.mid = GameObject::Create("mid", t.root)->transform();
    t.other = GameObject::Create("other", t.root)->transform();
    t.leaf = GameObject::Create("leaf", t.mid)->transform();
    t.leaf->SetLocalPosition({0, 0, 1});
    c.before(t);
    // Nothing turns or scales: the leaf's world position is its chain of local positions.
    auto expected = [&t] {
      Vector3 sum(0);
      for (Transform* p = t.leaf; p; p = p->parent()) sum += p->localPosition();
      return sum;
    };
    for (float x : {10.0f, 20.0f, 30.0f}) {
      const uint64_t leafBefore = t.leaf->version(), midBefore = t.mid->version();
      t.root->SetPosition({x, 0, 0});
      EXPECT_NE(t.leaf->version(), leafBefore) << "root at " << x;
      EXPECT_NE(t.mid->version(), midBefore) << "root at " << x;
      const uint64_t leafBetween = t.leaf->version();
      t.root->SetPosition({x + 1, 0, 0});
      EXPECT_NE(t.leaf->version(), leafBetween) << "root at " << x + 1;
      // In AllClean with x at 10 the root now stands at 11, so the leaf belongs at (11, 0, 1). In
      // the two cases that hang it below other, whose local z is 4, it belongs at (11, 0, 5).
      const Vector3 p = t.leaf->position(), want = expected();
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], want[i], 1e-5f) << "root at " << x + 1;
      // The next round reads its versions under a root marked since this read.
      t.root->SetPosition({x + 2, 0, 0});
    }
    // The tree still hangs from root in each case, so this removes it whole before the next case
    // builds its own.
    DestroyImmediate(t.root->gameObject());
  }
}

// A system added or removed by another's hook joins or leaves from the next pass on, whether the
// list is short or long.
TEST_F(CoreTest, SystemsChangedInsideAPassCountFromTheNextPass) {
  // Counts its frame starts and can make one change to the system list from inside the hook.
  struct Counter : System {
    int starts = 0;
    std::function<void()> once;
    void OnFrameStart() override {
      ++starts;
      // The function is moved out and the field emptied before the call, so the change is made in
      // the first frame and not repeated in the second.
      if (auto f = std::exchange(once, nullptr)) f();
    }
  };
  for (int fillerCount : {0, 24}) {
    SCOPED_TRACE(fillerCount);
    // Held by pointer, because the engine is given the addresses while this vector is still
    // growing and moving its elements.
    std::vector<std::unique_ptr<Counter>> fillers;
    for (int i = 0; i < fillerCount; ++i) {
      fillers.push_back(std::make_unique<Counter>());
      Engine::AddSystem(fillers.back().get());
    }
    Counter changer, leaving, joining;
    Engine::AddSystem(&changer);
    Engine::AddSystem(&leaving);
    changer.once = [&] {
      Engine::RemoveSystem(&leaving);
      Engine::AddSystem(&joining);
    };
    // leaving is removed during this pass, after changer starts, but is still called, so it
    // reaches 1 and stays there. joining misses this pass and has 1 after the next.
    Engine::Frame();
    EXPECT_EQ(changer.starts, 1);
    EXPECT_EQ(leaving.starts, 1);
    EXPECT_EQ(joining.starts, 0);
    Engine::Frame();
    EXPECT_EQ(changer.starts, 2);
    EXPECT_EQ(leaving.starts, 1);
    EXPECT_EQ(joining.starts, 1);
    for (auto& f : fillers) {
      EXPECT_EQ(f->starts, 2);
      Engine::RemoveSystem(f.get());
    }
    // The systems are locals, so they are taken out of the engine before they go out of scope;
    // leaving already went through the hook.
    Engine::RemoveSystem(&changer);
    Engine::RemoveSystem(&joining);
  }
}

TEST_F(CoreTest, EventsRunInOrderAndSupportRemovalWhileRaising) {
  Event<int> event;
  std::vector<std::string> calls;
  struct Listener {
    std::vector<std::string>* calls;
    void OnValue(int v) { calls->push_back("member" + std::to_string(v)); }
  } listener{&calls};
  // Declared ahead of the lambda, which captures it by reference and reads it when the event is
  // raised, by which time Add has stored the id.
  int first = 0;
  first = event.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    event.Remove(first);
  });
  event.Add(&listener, &Listener::OnValue);
  // The first handler removes itself while it runs. The member subscription behind it still hears
  // the same raise, and the second raise reaches that one alone.
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "member1", "member2"}));
  event.Remove(&listener, &Listener::OnValue);
  EXPECT_TRUE(event.Empty());
}

TEST_F(CoreTest, SendMessageReachesRegisteredHandlers) {
  auto* go = GameObject::Create("actor");
  auto* p = go->AddComponent<Probe>();
  int received = -1;
  p->RegisterMessage("AnimationEvent_OpenDoor",
                     [&](const MessageArg& a) { received = a.intValue(); });
  // The result tells whether a handler took the message. The handler has run by the time the call
  // returns, so the received value can be checked at once.
  EXPECT_TRUE(go->SendMessage("AnimationEvent_OpenDoor", 7));
  EXPECT_EQ(received, 7);
  EXPECT_FALSE(go->SendMessage("Unknown"));
}

TEST_F(CoreTest, LayersHaveNamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  LayerMask::SetLayerName(8, "Track");
  // Layer 8 gets its name just above, while Water is 4 without being named here, so the mask is
  // 256 + 16 = 272.
  EXPECT_EQ(LayerMask::GetMask({"Track", "Water"}), (1u << 8) | (1u << 4));
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::kDefaultRaycastLayers & (1u << 2), 0u);
}

}  // namespace

namespace {

class PauseListener : public engine::Component {
  ENGINE_COMPONENT(PauseListener)
 public:
  std::vector<std::string> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { calls.push_back("quit"); }
};

TEST_F(CoreTest, PauseAndQuitReachActiveEnabledComponentsOnly) {
  auto* live = GameObject::Create("live")->AddComponent<PauseListener>();
  auto* off = GameObject::Create("off")->AddComponent<PauseListener>();
  auto* disabled = GameObject::Create("disabled")->AddComponent<PauseListener>();
  off->gameObject()->SetActive(false);
  disabled->SetEnabled(false);
  // These calls deliver directly, with no frame run. The two silent components are left out for
  // different reasons: one sits on an inactive object, the other is disabled itself.
  Engine::SendApplicationPause(true);
  Engine::SendApplicationPause(false);
  Engine::SendApplicationQuit();
  EXPECT_EQ(live->calls, (std::vector<std::string>{"pause", "resume", "quit"}));
  EXPECT_TRUE(off->calls.empty());
  EXPECT_TRUE(disabled->calls.empty());
}

}  // namespace

namespace {

TEST_F(CoreTest, InstantiatedDisabledComponentWakesButIsNotEnabledOrStarted) {
  auto* original = GameObject::CreateTemplate("sleeper");
  // The disabled state is copied along with the component. The clone wakes inside Instantiate but
  // gets no OnEnable, and two frames bring no Start; the template itself logs nothing.
  original->AddComponent<Probe>()->SetEnabled(false);
  auto* copy = Instantiate(original);
  EXPECT_EQ(journal, (std::vector<std::string>{"probe.Awake"}));
  Engine::RunFrames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"probe.Awake"}));
  EXPECT_FALSE(copy->GetComponent<Probe>()->enabled());
}

}  // namespace
