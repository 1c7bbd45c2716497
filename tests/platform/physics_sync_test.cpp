// The world syncs only what changed since its last sync, and colliders and wheels remember the
// body above them: every change that matters must still reach the next query.
#include <btBulletCollisionCommon.h>

#include <functional>

#include "platform/physics/wheel_collider.h"
#include "tests/platform/physics_rig.h"

using namespace engine;
using namespace physics_rig;

namespace {

class PhysicsSyncTest : public physics_rig::PhysicsTest {
 protected:
  // root -> mid -> target (a unit box at z = 10), and a body standing apart.
  void SetUp() override {
    PhysicsTest::SetUp();
    root = GameObject::Create("root");
    mid = GameObject::Create("mid", root->transform());
    target = Box("target", {0, 0, 10}, {1, 1, 1}, mid->transform());
    carrier = Box("carrier", {0, 50, 0});
    body = Body(carrier);
    // A first query syncs everything; what follows must be seen as a change since then.
    Physics::Raycast(Vector3(0), Vector3(0, 0, 1));
  }

 public:
  GameObject* root = nullptr;
  GameObject* mid = nullptr;
  GameObject* target = nullptr;
  GameObject* carrier = nullptr;
  Rigidbody* body = nullptr;
};

struct SyncCase {
  const char* name;
  std::function<void(PhysicsSyncTest&)> change;
  bool hit;
  float distance;  // when hit
  bool onBody;     // when hit: the hit names the carrier's body
};

class PhysicsSyncCaseTest : public PhysicsSyncTest,
                            public ::testing::WithParamInterface<SyncCase> {};

TEST_P(PhysicsSyncCaseTest, TheNextQuerySeesTheChange) {
  GetParam().change(*this);
  RaycastHit hit;
  bool got = Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100);
  ASSERT_EQ(got, GetParam().hit);
  if (!got) return;
  EXPECT_EQ(hit.collider, target->GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, GetParam().distance, 1e-3f);
  EXPECT_EQ(hit.rigidbody, GetParam().onBody ? body : nullptr);
  // And a second query, with nothing changed in between, agrees.
  RaycastHit again;
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), again, 100));
  EXPECT_NEAR(again.distance, hit.distance, 1e-6f);
}

const SyncCase kSyncCases[] = {
    {"Nothing", [](PhysicsSyncTest&) {}, true, 9.5f, false},
    {"GrandparentMoves",
     [](PhysicsSyncTest& t) {
       t.root->transform()->SetPosition({0, 0, 5});
     },
     true, 14.5f, false},
    {"ParentScales",
     [](PhysicsSyncTest& t) {
       t.mid->transform()->SetLocalScale({1, 1, 2});
     },
     true, 19.0f, false},
    {"LayerBecomesIgnoreRaycast",
     [](PhysicsSyncTest& t) { t.target->SetLayer(LayerMask::kIgnoreRaycast); }, false, 0, false},
    {"LayerChangesTwice",
     [](PhysicsSyncTest& t) {
       t.target->SetLayer(LayerMask::kIgnoreRaycast);
       Physics::Raycast(Vector3(0), Vector3(0, 0, 1));
       t.target->SetLayer(0);
     },
     true, 9.5f, false},
    {"MovedUnderABody",
     [](PhysicsSyncTest& t) { t.target->transform()->SetParent(t.carrier->transform(), true); },
     true, 9.5f, true},
};

INSTANTIATE_TEST_SUITE_P(Changes, PhysicsSyncCaseTest, ::testing::ValuesIn(kSyncCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The destroyed object moved since the last sync; its transform leaves the world's list.
TEST_F(PhysicsSyncTest, ADestroyedObjectsNeighboursStillSync) {
  GameObject* other = Box("other", {0, 0, 30});
  target->transform()->SetPosition({0, 0, 20});
  other->transform()->SetPosition({0, 0, 40});
  DestroyImmediate(target);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100));
  EXPECT_NEAR(hit.distance, 39.5f, 1e-3f);
}

// Many watched transforms, some holding two colliders or a body and a collider, then a third of
// them destroyed and some first colliders disabled: every one left still syncs when it moves.
TEST_F(PhysicsSyncTest, EveryWatchedTransformLeftSyncsAfterOthersLeave) {
  constexpr int kCount = 150;
  std::vector<GameObject*> objects;
  for (int i = 0; i < kCount; ++i) {
    GameObject* go = Box(Named("box", i), {3.0f * (i % 15), 0, 3.0f * (i / 15) + 100});
    if (i % 10 == 0) go->AddComponent<SphereCollider>()->SetRadius(0.4f);
    if (i % 25 == 0) Body(go);
    objects.push_back(go);
  }
  Physics::Raycast(Vector3(0), Vector3(0, 1, 0));
  for (int i = kCount - 1; i >= 0; --i)
    if (i % 3 == 0) DestroyImmediate(objects[static_cast<size_t>(i)]);
  for (int i = 0; i < kCount; ++i)
    if (i % 3 != 0 && i % 10 == 0)
      objects[static_cast<size_t>(i)]->GetComponent<BoxCollider>()->SetEnabled(false);
  Physics::Raycast(Vector3(0), Vector3(0, 1, 0));
  for (int i = 0; i < kCount; ++i)
    if (i % 3 != 0) objects[static_cast<size_t>(i)]->transform()->Translate({0, 50, 0});

  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    const Vector3 above(3.0f * (i % 15), 100, 3.0f * (i / 15) + 100);
    RaycastHit hit;
    bool got = Physics::Raycast(above, Vector3(0, -1, 0), hit, 200);
    if (i % 3 == 0) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    GameObject* go = objects[static_cast<size_t>(i)];
    Collider* expected = i % 10 == 0 ? static_cast<Collider*>(go->GetComponent<SphereCollider>())
                                     : go->GetComponent<BoxCollider>();
    EXPECT_EQ(hit.collider, expected);
    EXPECT_NEAR(hit.distance, i % 10 == 0 ? 49.6f : 49.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, i % 25 == 0 ? go->GetComponent<Rigidbody>() : nullptr);
  }
}

// Triggers riding on a falling body are placed with it at the end of every step, before any
// sync, while any rider is left in the world.
TEST_F(PhysicsSyncTest, TriggersRidingOnABodyArePlacedWithItAfterEachStep) {
  struct Case {
    const char* name;
    int riders;
    std::function<void(std::vector<Collider*>&)> change;  // leaves the riders to check
  };
  const Case cases[] = {
      {"one rider", 1, [](std::vector<Collider*>&) {}},
      {"the other rider after one is disabled", 2,
       [](std::vector<Collider*>& r) {
         r[0]->SetEnabled(false);
         r.erase(r.begin());
       }},
      {"a rider enabled again", 1,
       [](std::vector<Collider*>& r) {
         r[0]->SetEnabled(false);
         Step();
         r[0]->SetEnabled(true);
       }},
      {"a rider on a new body", 1,
       [](std::vector<Collider*>& r) {
         GameObject* go = r[0]->gameObject()->transform()->parent()->gameObject();
         DestroyImmediate(go->GetComponent<Rigidbody>());
         Step();
         Body(go, 1, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* faller = Box("faller", {0, 20, 0});
    Body(faller, 1, true);
    std::vector<Collider*> riders;
    for (int i = 0; i < c.riders; ++i) {
      GameObject* zone = Box(Named("zone", i), {2.0f * i, 20, 3}, {1, 1, 1}, faller->transform());
      riders.push_back(zone->GetComponent<Collider>());
      riders.back()->SetIsTrigger(true);
    }
    Step();
    c.change(riders);
    Step(3);
    for (Collider* r : riders) {
      const btVector3 at = r->collisionObject()->getWorldTransform().getOrigin();
      const Vector3 want = r->transform()->position();
      EXPECT_NEAR(at.x(), want.x, 1e-5f);
      EXPECT_NEAR(at.y(), want.y, 1e-5f);
      EXPECT_NEAR(at.z(), want.z, 1e-5f);
      EXPECT_LT(want.y, 19.99f);
    }
    DestroyImmediate(faller);
  }
}

TEST_F(PhysicsSyncTest, BodiesMovedByTheGameSyncBeforeTheNextQuery) {
  Step();
  carrier->transform()->SetPosition({0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100));
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// A collider out of the world (disabled here) answers attachedRigidbody by looking up its
// parents; the answer is remembered and must follow parent and component changes.
TEST_F(PhysicsSyncTest, AttachedBodyFollowsParentAndComponentChanges) {
  auto* collider = target->GetComponent<Collider>();
  collider->SetEnabled(false);
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);

  auto* added = root->AddComponent<Rigidbody>();
  EXPECT_EQ(collider->attachedRigidbody(), added);
  DestroyImmediate(added);
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);

  mid->transform()->SetParent(carrier->transform(), true);
  EXPECT_EQ(collider->attachedRigidbody(), body);
  mid->transform()->SetParent(nullptr, true);
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);

  // A body destroyed with a deferred Destroy leaves at the end of the frame.
  mid->transform()->SetParent(carrier->transform(), true);
  EXPECT_EQ(collider->attachedRigidbody(), body);
  Destroy(body);
  Step();
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsSyncTest, StaticHitsNameTheBodyAboveOnlyWhileThereIsOne) {
  // A disabled body leaves its colliders static, yet they belong to it.
  auto* parked = root->AddComponent<Rigidbody>();
  parked->SetEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100));
  EXPECT_EQ(hit.rigidbody, parked);
  DestroyImmediate(parked);
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100));
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsSyncTest, AWheelMovedToAnotherBodyPushesThatOne) {
  Ground();
  GameObject* a = Box("a", {-3, 1, 0});
  GameObject* b = Box("b", {3, 1, 0});
  Rigidbody* bodyA = Body(a, 100, true);
  Rigidbody* bodyB = Body(b, 100, true);
  GameObject* wheelObject = GameObject::Create("wheel", a->transform());
  wheelObject->transform()->SetLocalPosition({0, -0.5f, 0});
  auto* wheel = wheelObject->AddComponent<WheelCollider>();
  wheel->suspensionDistance = 0.5f;
  Step(5);
  EXPECT_EQ(wheel->attachedBody(), bodyA);
  wheelObject->transform()->SetParent(b->transform(), false);
  Step();
  EXPECT_EQ(wheel->attachedBody(), bodyB);
  EXPECT_TRUE(wheel->isGrounded());
  EXPECT_NEAR(wheel->sprungMass(), 100, 1e-3f);
}

}  // namespace
