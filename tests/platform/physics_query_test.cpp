/*
 * Checks what raycasts, sphere casts, overlaps and collider bounds report about small scenes with
 * known answers. Each test places boxes, balls or meshes with the rig's helpers, mostly along +z
 * from the origin, and compares the collider, distance, point and normal with values worked out
 * from the shapes. Queries need no simulation step to see a new or changed object, so many tests
 * query straight after set-up; stepping is kept for bodies and for a hull that has to fall. The
 * filters are tested too: layer masks, trigger handling per query and globally, and disabled or
 * inactive objects.
 */
#include <memory>

#include "tests/platform/physics_rig.h"

using namespace engine;
using namespace physics_rig;

namespace {

class PhysicsQueryTest : public physics_rig::PhysicsTest {};

constexpr int kIgnoreRaycast = LayerMask::kIgnoreRaycast;

TEST_F(PhysicsQueryTest, RaycastMasksLeaveOutIgnoreRaycastByDefault) {
  GameObject* near = Box("near", {0, 0, 5});
  GameObject* hidden = Box("hidden", {0, 0, 10});
  hidden->SetLayer(kIgnoreRaycast);
  GameObject* far = Box("far", {0, 0, 15});
  far->SetLayer(8);

  RaycastHit hit;
  // The direction has length 2 on purpose: distances are in world units and not multiples of it,
  // so the unit box at z 5 is hit at 4.5.
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 2), hit));
  EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(glm::length(hit.point - Vector3(0, 0, 4.5f)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 0, -1)), 0, 1e-4f);
  EXPECT_EQ(hit.transform, near->transform());
  // The box has no body, so the transform reported is the collider's own.
  EXPECT_EQ(hit.rigidbody, nullptr);

  auto all = Physics::RaycastAll(Vector3(0), Vector3(0, 0, 1));
  // Results come nearest first, and the hidden box at z 10 is missing from between the two.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, near->GetComponent<Collider>());
  EXPECT_EQ(all[1].collider, far->GetComponent<Collider>());
  EXPECT_NEAR(all[1].distance, 14.5f, 1e-3f);

  // A mask that is passed in replaces the default. This one holds just the ignored layer, so the
  // ray goes through the nearer box and finds the hidden one.
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, Physics::kInfinity,
                               1u << kIgnoreRaycast));
  EXPECT_EQ(hit.collider, hidden->GetComponent<Collider>());
  EXPECT_EQ(Physics::RaycastAll(Vector3(0), Vector3(0, 0, 1), 100, LayerMask::kAllLayers).size(),
            3u);
  // The distance limit counts.
  EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 4.4f));
  EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 4.6f));
  EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 100, 1u << 9));
}

// globalHits is the physics-wide setting, q is what the query itself asks for, and hitsTrigger
// says whether the zone should be reported. The global setting matters for UseGlobal alone; the
// other two values override it.
struct TriggerCase {
  bool globalHits;
  QueryTriggerInteraction q;
  bool hitsTrigger;
};

TEST_F(PhysicsQueryTest, TriggersAreHitPerQueryOrByTheGlobalSetting) {
  GameObject* zone = Box("zone", {0, 0, 5});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  GameObject* wall = Box("wall", {0, 0, 10});
  // The setting must be on before the loop starts to change it.
  EXPECT_TRUE(Physics::queriesHitTriggers());
  const TriggerCase cases[] = {
      {true, QueryTriggerInteraction::UseGlobal, true},
      {true, QueryTriggerInteraction::Ignore, false},
      {true, QueryTriggerInteraction::Collide, true},
      {false, QueryTriggerInteraction::UseGlobal, false},
      {false, QueryTriggerInteraction::Ignore, false},
      {false, QueryTriggerInteraction::Collide, true},
  };
  for (const TriggerCase& c : cases) {
    Physics::SetQueriesHitTriggers(c.globalHits);
    // The wall stands 5 behind the zone, so a query that skips triggers passes through the zone
    // and reports the wall.
    Collider* expected = (c.hitsTrigger ? zone : wall)->GetComponent<Collider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100,
                                 LayerMask::kDefaultRaycastLayers, c.q));
    EXPECT_EQ(hit.collider, expected) << c.globalHits << " " << static_cast<int>(c.q);
    ASSERT_TRUE(Physics::SphereCast(Vector3(0), 0.2f, Vector3(0, 0, 1), hit, 100,
                                    LayerMask::kDefaultRaycastLayers, c.q));
    EXPECT_EQ(hit.collider, expected);
    // The sphere lies wholly inside the zone and far from the wall, so the count is 1 or 0 by the
    // trigger rule alone.
    auto over = Physics::OverlapSphere(Vector3(0, 0, 5), 0.3f, LayerMask::kAllLayers, c.q);
    EXPECT_EQ(over.size(), c.hitsTrigger ? 1u : 0u);
    EXPECT_EQ(Physics::RaycastAll(Vector3(0), Vector3(0, 0, 1), 100,
                                  LayerMask::kDefaultRaycastLayers, c.q)
                  .size(),
              c.hitsTrigger ? 2u : 1u);
  }
}

TEST_F(PhysicsQueryTest, HitsOnACompoundNameTheChildAndItsBody) {
  GameObject* root = Box("root", {0, 50, 0});
  // The position is in world space although the box has a parent: the ray at x 3 meets its top at
  // 50.5.
  GameObject* arm = Box("arm", {3, 50, 0}, {1, 1, 1}, root->transform());
  // One body on the root takes in the child's collider as well.
  Rigidbody* rb = Body(root);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(3, 60, 0), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, arm->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, rb);
  // With a body present the hit's transform is the body's, not that of the child that was struck;
  // hit.collider still tells which part it was.
  EXPECT_EQ(hit.transform, root->transform());
  EXPECT_NEAR(hit.point.y, 50.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 60, 0), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, root->GetComponent<Collider>());
  // A child on a layer the mask leaves out is skipped while its sibling is hit.
  arm->SetLayer(8);
  // The ray runs along y 50 through both boxes, so a single result means that the mask is applied
  // to each part and not to the whole body.
  auto all = Physics::RaycastAll(Vector3(-10, 50, 0), Vector3(1, 0, 0), 100, ~(1u << 8));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].collider, root->GetComponent<Collider>());
}

TEST_F(PhysicsQueryTest, SphereCastSkipsWhatItStartsInside) {
  GameObject* around = Box("around", {0, 0, 0}, {2, 2, 2});
  GameObject* ahead = Box("ahead", {0, 0, 6});
  RaycastHit hit;
  // The sphere starts inside the first box, which spans -1 to 1, and the single cast passes over
  // that box.
  ASSERT_TRUE(Physics::SphereCast(Vector3(0), 0.5f, Vector3(0, 0, 1), hit, 20));
  EXPECT_EQ(hit.collider, ahead->GetComponent<Collider>());
  // The distance is how far the centre travels: the face is at 5.5 and the radius is 0.5, so it
  // stops at 5.0, while the hit point lies on the face itself.
  EXPECT_NEAR(hit.distance, 5.0f, 1e-2f);
  EXPECT_NEAR(hit.point.z, 5.5f, 1e-2f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  // A reach of 4.9 ends just short of the 5.0 needed.
  EXPECT_FALSE(Physics::SphereCast(Vector3(0), 0.5f, Vector3(0, 0, 1), hit, 4.9f));

  auto all = Physics::SphereCastAll(Vector3(0), 0.5f, Vector3(0, 0, 1), 20);
  ASSERT_EQ(all.size(), 2u);
  // Unlike the single cast, the all version does report the box it starts in, with distance 0, a
  // zero point and a normal that faces back along the cast.
  EXPECT_EQ(all[0].collider, around->GetComponent<Collider>());
  EXPECT_EQ(all[0].distance, 0);
  EXPECT_EQ(all[0].point, Vector3(0));
  EXPECT_NEAR(all[0].normal.z, -1, 1e-5f);
  EXPECT_EQ(all[1].collider, ahead->GetComponent<Collider>());
}

TEST_F(PhysicsQueryTest, OverlapAndCheckSphereFindTouchingColliders) {
  GameObject* a = Box("a", {0, 0, 0});
  GameObject* b = Ball("b", {2, 0, 0});
  b->SetLayer(8);
  Body(Ball("c", {10, 0, 0}));
  // From x 1 the box's face at 0.5 and the ball's surface at 1.5 are both 0.5 away, so a radius of
  // 0.6 touches both and one of 0.4 touches neither.
  auto found = Physics::OverlapSphere(Vector3(1, 0, 0), 0.6f);
  ASSERT_EQ(found.size(), 2u);
  // The order of overlap results is not fixed, so either is accepted.
  EXPECT_TRUE(
      (found[0] == a->GetComponent<Collider>() && found[1] == b->GetComponent<Collider>()) ||
      (found[1] == a->GetComponent<Collider>() && found[0] == b->GetComponent<Collider>()));
  EXPECT_EQ(Physics::OverlapSphere(Vector3(1, 0, 0), 0.6f, 1u << 8).size(), 1u);
  EXPECT_TRUE(Physics::CheckSphere(Vector3(1, 0, 0), 0.6f));
  EXPECT_FALSE(Physics::CheckSphere(Vector3(1, 0, 0), 0.4f));
  // The sphere reaches down to x 10.4 and the ball with the body ends at 10.5, so the two overlap.
  EXPECT_TRUE(Physics::CheckSphere(Vector3(10.8f, 0, 0), 0.4f));
  // The ball is on layer 0, which this mask leaves out.
  EXPECT_FALSE(Physics::CheckSphere(Vector3(10, 0, 0), 1, ~(1u << 0)));
}

TEST_F(PhysicsQueryTest, RaycastAgainstOneColliderIgnoresTheRest) {
  Box("blocker", {0, 0, 3});
  GameObject* target = Ball("target", {0, 0, 8});
  target->GetComponent<Collider>()->SetIsTrigger(true);
  RaycastHit hit;
  Collider* c = target->GetComponent<Collider>();
  // Asks this one collider alone: the box in front does not block the ray, and being a trigger
  // does not hide the target.
  ASSERT_TRUE(c->Raycast(Ray(Vector3(0), Vector3(0, 0, 1)), hit, 100));
  EXPECT_EQ(hit.collider, c);
  // The ball's near side is at 8 - 0.5, so the next ray, with a reach of 7, stops short of it.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  EXPECT_FALSE(c->Raycast(Ray(Vector3(0), Vector3(0, 0, 1)), hit, 7.0f));
  EXPECT_FALSE(c->Raycast(Ray(Vector3(0), Vector3(1, 0, 0)), hit, 100));
}

TEST_F(PhysicsQueryTest, QueriesSeeTransformWritesAndDisabledCollidersAtOnce) {
  GameObject* box = Box("box", {0, 0, 5});
  box->transform()->SetPosition({0, 0, 20});
  RaycastHit hit;
  // No step runs between the writes and the queries in this test, so each query must pick up the
  // change itself. The box now begins at 20 - 0.5.
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  box->transform()->SetLocalScale({1, 1, 4});
  ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
  // A scale of 4 along z makes the half length 2, so the near face moves to 18.
  EXPECT_NEAR(hit.distance, 18.0f, 1e-3f);
  box->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1)));
  box->GetComponent<Collider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1)));
  box->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1)));
}

TEST_F(PhysicsQueryTest, BoundsFollowShapeCentreAndScale) {
  GameObject* go = GameObject::Create("box");
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetLocalScale({2, 2, 2});
  auto* box = go->AddComponent<BoxCollider>();
  box->SetCenter({0, 1, 0});
  box->SetSize({1, 2, 3});
  Bounds b = box->bounds();
  // The centre offset is scaled with the object: y is 2 + 2 * 1 = 4. The size doubles in the same
  // way.
  EXPECT_NEAR(glm::length(b.center - Vector3(1, 4, 3)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(b.size() - Vector3(2, 4, 6)), 0, 1e-3f);
  auto* ball = go->AddComponent<SphereCollider>();
  ball->SetRadius(1);
  EXPECT_NEAR(glm::length(ball->bounds().extents - Vector3(2)), 0, 1e-3f);
  auto* capsule = go->AddComponent<CapsuleCollider>();
  // Direction 2 lays the capsule along z, so the long side of its bounds is z.
  capsule->SetDirection(2);
  EXPECT_NEAR(glm::length(capsule->bounds().size() - Vector3(2, 2, 4)), 0, 1e-3f);
}

// A flat square at y 0 with sides of 2 * half, cut into two triangles along the diagonal where x
// equals z.
std::shared_ptr<MeshData> Quad(float half) {
  auto m = std::make_shared<MeshData>();
  m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  m->triangles = {0, 2, 1, 0, 3, 2};
  return m;
}

TEST_F(PhysicsQueryTest, MeshCollidersCarryBodiesAndReportTriangles) {
  GameObject* floor = GameObject::Create("floor");
  auto* mesh = floor->AddComponent<MeshCollider>();
  mesh->SetSharedMesh(Quad(10));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(5, 5, -5), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 5, 1e-4f);
  // The sign is left open, since it is the upright direction that matters here.
  EXPECT_NEAR(std::fabs(hit.normal.y), 1, 1e-4f);
  int first = hit.triangleIndex;
  // This point lies across the diagonal from the first one, so the ray must land on the other
  // triangle.
  ASSERT_TRUE(Physics::Raycast(Vector3(-5, 5, 5), Vector3(0, -1, 0), hit));
  EXPECT_NE(hit.triangleIndex, first);
  // Both must be real indices, as -1 stands for no triangle.
  EXPECT_GE(std::min(first, hit.triangleIndex), 0);

  // A convex hull falls onto the concave floor and rests.
  auto tetra = std::make_shared<MeshData>();
  // Three corners lie at local y 0, so a rock resting on that face has its transform at the
  // floor's height.
  tetra->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  tetra->triangles = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
  GameObject* rock = GameObject::Create("rock");
  rock->transform()->SetPosition({0, 2, 0});
  auto* hull = rock->AddComponent<MeshCollider>();
  hull->SetConvex(true);
  hull->SetSharedMesh(tetra);
  Body(rock, 1, true);
  Step(150);
  EXPECT_NEAR(rock->transform()->position().y, 0, 0.03f);
  // The rock may be asleep or just about still; the test does not insist on sleep.
  EXPECT_TRUE(rock->GetComponent<Rigidbody>()->IsSleeping() ||
              glm::length(rock->GetComponent<Rigidbody>()->velocity()) < 0.05f);
}

// Only a concave mesh names the triangle hit, alone or as a part of a body; hulls and boxes
// report none, although a body's parts carry their child index where the triangle would be.
TEST_F(PhysicsQueryTest, OnlyConcaveMeshesReportTheTriangleHit) {
  auto tetra = std::make_shared<MeshData>();
  tetra->vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}};
  tetra->triangles = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
  // box takes precedence over convex, and named says whether a triangle index is expected.
  struct Case {
    const char* name;
    bool convex, box, onBody;
    bool named;
  };
  const Case cases[] = {
      {"concave mesh", false, false, false, true},
      {"concave mesh on a kinematic body", false, false, true, true},
      {"hull", true, false, false, false},
      {"hull on a body", true, false, true, false},
      {"box on a body", false, true, true, false},
  };
  // The objects stay for the whole test, so each case is set 10 further along x, out of the way of
  // the other rays.
  float x = 0;
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create(c.name);
    go->transform()->SetPosition({x, 0, 0});
    if (c.onBody) {
      // A first part, so the one hit is not the body's first child.
      GameObject* other = GameObject::Create("other", go->transform());
      // Its top is at -2.5, below the tested part, so the ray cannot meet it first.
      other->transform()->SetLocalPosition({0, -3, 0});
      other->AddComponent<BoxCollider>();
    }
    Collider* hitMe;
    if (c.box) {
      hitMe = go->AddComponent<BoxCollider>();
    } else {
      auto* mesh = go->AddComponent<MeshCollider>();
      mesh->SetConvex(c.convex);
      mesh->SetSharedMesh(c.convex ? tetra : Quad(1));
      hitMe = mesh;
    }
    // Kinematic, so that the step below does not let the body fall.
    if (c.onBody) Body(go)->SetIsKinematic(true);
    Step();
    RaycastHit hit;
    // The offset (0.3, 0.2) suits every shape: it is off the quad's diagonal, inside the unit box,
    // and inside the hull's base, which is 0.4 wide to each side at z 0.2.
    ASSERT_TRUE(Physics::Raycast(Vector3(x + 0.3f, 5, 0.2f), Vector3(0, -1, 0), hit)) << c.name;
    EXPECT_EQ(hit.collider, hitMe) << c.name;
    if (c.named)
      EXPECT_GE(hit.triangleIndex, 0) << c.name;
    else
      EXPECT_EQ(hit.triangleIndex, -1) << c.name;
    x += 10;
  }
}

}  // namespace
