// Rays against boxes, spheres and capsules land on the true surface, not on the shape Bullet
// rounds with its collision margin: static objects, compound children, rotation and lossy scale.
// Each ray is aimed to enter a convex shape at a chosen surface point S with outward normal n, so
// S is the first hit by construction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/platform/physics_rig.h"

namespace {

using namespace engine;

constexpr float kTol = 1e-4f;

using RaycastExactTest = physics_rig::PhysicsTest;

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, kTol) << what;
  EXPECT_NEAR(a.y, b.y, kTol) << what;
  EXPECT_NEAR(a.z, b.z, kTol) << what;
}

// The ray from `origin` along `dir` first meets `target` at `point` with `normal`; the world
// queries and the collider's own query agree, and a ray stopping 1 mm short misses.
void ExpectEntry(Collider* target, const Vector3& origin, const Vector3& dir, const Vector3& point,
                 const Vector3& normal, const std::string& what) {
  Vector3 d = glm::normalize(dir);
  float distance = glm::length(point - origin);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(origin, d, hit)) << what;
  EXPECT_EQ(hit.collider, target) << what;
  EXPECT_NEAR(hit.distance, distance, kTol) << what;
  ExpectNear(hit.point, point, what + " point");
  ExpectNear(hit.normal, normal, what + " normal");
  ExpectNear(hit.point, origin + d * hit.distance, what + " point on the ray");

  std::vector<RaycastHit> all = Physics::RaycastAll(origin, d);
  ASSERT_FALSE(all.empty()) << what;
  EXPECT_EQ(all[0].collider, target) << what;
  EXPECT_NEAR(all[0].distance, distance, kTol) << what;
  ExpectNear(all[0].normal, normal, what + " all normal");

  RaycastHit own;
  ASSERT_TRUE(target->Raycast(Ray(origin, d), own, 1000)) << what;
  EXPECT_NEAR(own.distance, distance, kTol) << what;
  ExpectNear(own.point, point, what + " own point");
  ExpectNear(own.normal, normal, what + " own normal");
  EXPECT_FALSE(target->Raycast(Ray(origin, d), own, distance - 1e-3f)) << what;
}

// A ray that arrives at S from outside along a direction tilted off the normal.
void ExpectEntryAt(Collider* target, const Vector3& s, const Vector3& n, const Vector3& tilt,
                   float length, const std::string& what) {
  Vector3 back = glm::normalize(n + tilt);
  ASSERT_GT(glm::dot(back, n), 0.2f) << what;
  ExpectEntry(target, s + back * length, -back, s, n, what);
}

TEST_F(RaycastExactTest, DownwardRaysHitABoxFloorExactlyAtItsTop) {
  GameObject* floor = physics_rig::Box("floor", {0, -0.5f, 0}, {400, 1, 400});
  auto* box = floor->GetComponent<BoxCollider>();
  std::vector<Vector3> origins;
  for (int i = 0; i < 10; ++i) origins.emplace_back(-1 + 0.23f * i, 0.3f + 0.05f * i, 0.37f * i);
  for (int i = 0; i < 12; ++i)
    origins.emplace_back(-150 + 27.3f * i, 0.05f + 1.7f * i, 140 - 23.9f * i);
  // Within the margin of an edge and a corner, where a rounded box has no surface.
  origins.emplace_back(199.995f, 0.5f, 3);
  origins.emplace_back(-199.995f, 2, 199.995f);
  for (const Vector3& o : origins) {
    std::string what =
        "from " + std::to_string(o.x) + ", " + std::to_string(o.y) + ", " + std::to_string(o.z);
    ExpectEntry(box, o, {0, -1, 0}, {o.x, 0, o.z}, {0, 1, 0}, what);
  }
  ExpectEntry(box, {3, 2, -4}, {0.6f, -1, 0.3f}, Vector3(3, 2, -4) + Vector3(1.2f, -2, 0.6f),
              {0, 1, 0}, "slanted");
}

TEST_F(RaycastExactTest, RaysHitRotatedScaledCompoundChildrenOnTheirSurface) {
  GameObject* root = GameObject::Create("body");
  root->transform()->SetPositionAndRotation({5, 2, -3}, Quat::Euler(10, 25, 30));
  root->transform()->SetLocalScale({2, 2, 2});
  physics_rig::Body(root);
  auto* ball = root->AddComponent<SphereCollider>();
  ball->SetCenter({-1.5f, 0, 0});
  ball->SetRadius(0.25f);
  GameObject* part = GameObject::Create("part", root->transform());
  part->transform()->SetLocalPosition({0.5f, 0.25f, 0});
  part->transform()->SetLocalScale({1, 0.5f, 3});
  auto* box = part->AddComponent<BoxCollider>();
  box->SetCenter({0, 0.5f, 0});
  box->SetSize({1, 1, 1});

  Transform* t = part->transform();
  Quaternion q = t->rotation();
  struct Face {
    Vector3 local;  // a point on the face, in the part's space
    Vector3 axis;   // the face's outward axis there
  };
  const Face faces[] = {
      {{0.2f, 1, -0.3f}, {0, 1, 0}},   {{-0.1f, 0, 0.4f}, {0, -1, 0}},
      {{0.5f, 0.7f, 0.1f}, {1, 0, 0}}, {{-0.5f, 0.2f, -0.4f}, {-1, 0, 0}},
      {{0.3f, 0.6f, 0.5f}, {0, 0, 1}}, {{-0.2f, 0.4f, -0.5f}, {0, 0, -1}},
  };
  const Vector3 tilts[] = {{0, 0, 0}, {0.3f, -0.2f, 0.25f}};
  int i = 0;
  for (const Face& f : faces)
    for (const Vector3& tilt : tilts) {
      Vector3 n = glm::normalize(q * f.axis);
      ExpectEntryAt(box, t->TransformPoint(f.local), n, tilt, 3,
                    physics_rig::Named("box face ", i++));
    }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(t->TransformPoint({0, 1, 0}) + q * Vector3(0, 3, 0),
                               -(q * Vector3(0, 1, 0)), hit));
  EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform, root->transform());

  // The sphere child: radius 0.25 at the root's scale of 2.
  Vector3 c = root->transform()->TransformPoint(ball->center());
  const Vector3 normals[] = {{-1, 0, 0}, {-0.3f, 0.8f, 0.5f}, {0, -1, -1}};
  i = 0;
  for (const Vector3& dir : normals) {
    Vector3 n = glm::normalize(dir);
    ExpectEntryAt(ball, c + n * 0.5f, n, {0.1f, 0.2f, -0.1f}, 2, physics_rig::Named("ball ", i++));
  }
}

TEST_F(RaycastExactTest, RaysHitScaledSpheresAndCapsulesOnTheirSurface) {
  GameObject* sphereGo = GameObject::Create("sphere");
  sphereGo->transform()->SetPosition({-4, 1, 2});
  sphereGo->transform()->SetLocalScale({1, 3, 2});
  auto* sphere = sphereGo->AddComponent<SphereCollider>();
  sphere->SetRadius(0.5f);
  sphere->SetCenter({0, 0.2f, 0});
  // The largest scale axis sets the radius.
  const float r = 1.5f;
  Vector3 c = sphereGo->transform()->TransformPoint(sphere->center());
  const Vector3 normals[] = {{0, 1, 0}, {1, 0, 0}, {-0.4f, -0.6f, 0.7f}, {0.1f, 0.2f, -1}};
  int i = 0;
  for (const Vector3& dir : normals) {
    Vector3 n = glm::normalize(dir);
    for (const Vector3& tilt : {Vector3(0), Vector3(0.4f, -0.3f, 0.2f)})
      ExpectEntryAt(sphere, c + n * r, n, tilt, 2.5f, physics_rig::Named("sphere ", i++));
  }

  GameObject* capsuleGo = GameObject::Create("capsule");
  capsuleGo->transform()->SetPositionAndRotation({6, 1.5f, 1}, Quat::Euler(20, 40, 0));
  capsuleGo->transform()->SetLocalScale({1.5f, 1.5f, 1});
  auto* capsule = capsuleGo->AddComponent<CapsuleCollider>();
  capsule->SetDirection(2);
  capsule->SetRadius(0.4f);
  capsule->SetHeight(3);
  capsule->SetCenter({0, 0.1f, 0.3f});
  // Radius 0.4 * 1.5 across the axis; caps at +-(3 / 2 - 0.6) along it.
  const float cr = 0.6f, half = 0.9f;
  Transform* t = capsuleGo->transform();
  Vector3 cc = t->TransformPoint(capsule->center());
  Vector3 axis = t->rotation() * Vector3(0, 0, 1);
  Vector3 across = t->rotation() * Vector3(0, 1, 0);
  Vector3 side = t->rotation() * Vector3(1, 0, 0);
  struct Spot {
    float along;
    Vector3 normal;
  };
  const Spot spots[] = {
      {0, across},                                     // the cylinder's side
      {-0.7f, -side},                                  //
      {0.5f, glm::normalize(across + side)},           //
      {half, axis},                                    // a cap's tip
      {-half, glm::normalize(-axis - across * 0.8f)},  // a cap off its tip
      {half, glm::normalize(axis * 0.3f + side)},      // a cap near the cylinder's rim
  };
  i = 0;
  for (const Spot& s : spots)
    for (const Vector3& tilt : {Vector3(0), Vector3(-0.2f, 0.3f, 0.25f)}) {
      Vector3 point = cc + axis * s.along + s.normal * cr;
      ExpectEntryAt(capsule, point, s.normal, tilt, 2, physics_rig::Named("capsule ", i++));
    }
}

TEST_F(RaycastExactTest, RaysStartingInsideAShapeMissIt) {
  physics_rig::Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  physics_rig::Box("cube", {0, 5, 0}, {2, 2, 2});
  physics_rig::Ball("ball", {6, 5, 0}, 1);
  GameObject* pill = GameObject::Create("pill");
  pill->transform()->SetPosition({-6, 5, 0});
  pill->AddComponent<CapsuleCollider>();
  for (float x : {0.0f, 6.0f, -6.0f}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x + 0.1f, 5.5f, 0.1f}, {0, -1, 0}, hit)) << x;
    EXPECT_EQ(hit.collider->gameObject()->name(), "floor") << x;
    EXPECT_NEAR(hit.distance, 5.5f, kTol) << x;
  }
}

}  // namespace
