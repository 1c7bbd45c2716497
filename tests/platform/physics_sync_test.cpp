// The world syncs only what changed since its last sync, and colliders and wheels remember the
// body above them: every change that matters must still reach the next query.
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
