// Raycast wheels on a four-wheel box body: suspension rest height, drive, brakes, slip signs and
// standstill, at 0.02 s and 0.01 s steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_ray_batch.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "tests/platform/physics_rig.h"

namespace {

using namespace engine;

constexpr float kMass = 1300;
constexpr float kGravity = 9.81f;

struct Car {
  Rigidbody* body = nullptr;
  WheelCollider* wheels[4] = {};  // front-left, front-right, rear-left, rear-right

  void Motor(float t) {
    for (WheelCollider* w : wheels) w->motorTorque = t;
  }
  void Brake(float t) {
    for (WheelCollider* w : wheels) w->brakeTorque = t;
  }
  Vector3 localVelocity() const {
    return glm::inverse(body->transform()->rotation()) * body->velocity();
  }
};

class WheelTest : public physics_rig::FixedStepTest {
 protected:
  // A flat 400 m square of two triangles through the origin.
  static GameObject* Ground(const Quaternion& tilt = Quat::identity) {
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-200, 0, -200}, {200, 0, -200}, {200, 0, 200}, {-200, 0, 200}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    GameObject* g = GameObject::Create("ground");
    g->transform()->SetRotation(tilt);
    g->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    return g;
  }

  // A 1.8 x 0.5 x 4.2 box on four default wheels whose rays start at the box's centre height.
  static Car MakeCar(const Vector3& position, float yawDegrees = 0,
                     const Quaternion& tilt = Quat::identity) {
    Car car;
    GameObject* go = GameObject::Create("car");
    go->transform()->SetPositionAndRotation(position, tilt * Quat::AngleAxis(yawDegrees, Vec3::up));
    go->AddComponent<BoxCollider>()->SetSize({1.8f, 0.5f, 4.2f});
    car.body = go->AddComponent<Rigidbody>();
    car.body->SetMass(kMass);
    car.body->SetAngularDrag(0.05f);
    const Vector3 offsets[4] = {
        {-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = GameObject::Create("wheel" + std::to_string(i), go->transform());
      w->transform()->SetLocalPosition(offsets[i]);
      car.wheels[i] = w->AddComponent<WheelCollider>();
    }
    return car;
  }

  // Height of the body's origin above flat ground: the sprung weight rests the wheels at their
  // target position and each wheel's share of an extra load compresses it further.
  static float RestHeight(const WheelCollider& w, float extraLoad = 0) {
    float compression = w.suspensionSpring.targetPosition * w.suspensionDistance +
                        extraLoad / 4 / w.suspensionSpring.spring;
    return w.suspensionDistance - compression + w.radius;
  }
};

INSTANTIATE_TEST_SUITE_P(Steps, WheelTest, ::testing::Values(0.02f, 0.01f));

// Pushes its body down every fixed step.
class Press : public Component {
  ENGINE_COMPONENT(Press)
 public:
  float force = 0;
  void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce({0, -force, 0}); }
};

TEST_P(WheelTest, AnExtraLoadCompressesTheSpringsByLoadOverStiffness) {
  for (float extra : {2000.0f, 6000.0f}) {
    Ground();
    Car car = MakeCar({0, 0.9f, 0});
    car.body->gameObject()->AddComponent<Press>()->force = extra;
    Run(4);
    EXPECT_NEAR(car.body->position().y, RestHeight(*car.wheels[0], extra), 0.002f) << extra;
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, (kMass * kGravity + extra) / 4, 10) << extra;
    for (GameObject* go : {car.body->gameObject(), GameObject::Find("ground")})
      DestroyImmediate(go);
  }
}

TEST_P(WheelTest, SettlesLevelAtTheTargetPositionAndStaysStill) {
  // With the centre of mass moved forward the front wheels carry more, and the car stays level.
  for (float comZ : {0.0f, 0.7f}) {
    GameObject* ground = Ground();
    Car car = MakeCar({0, 0.9f, 0});
    car.body->SetCenterOfMass({0, 0, comZ});
    Run(4);
    EXPECT_NEAR(car.body->position().y, RestHeight(*car.wheels[0]), 0.002f) << comZ;
    EXPECT_NEAR(car.body->transform()->forward().y, 0, 1e-3f) << comZ;
    Vector3 settled = car.body->position();
    Run(3);
    EXPECT_LT(glm::length(car.body->position() - settled), 1e-3f);
    EXPECT_LT(glm::length(car.body->velocity()), 1e-3f);
    float front = 0.25f + comZ / (4 * 1.4f);  // share of each front wheel
    for (int i = 0; i < 4; ++i) {
      WheelCollider* w = car.wheels[i];
      float share = i < 2 ? front : 0.5f - front;
      WheelHit hit;
      ASSERT_TRUE(w->GetGroundHit(hit));
      EXPECT_TRUE(w->isGrounded());
      EXPECT_EQ(hit.collider, ground->GetComponent<MeshCollider>());
      EXPECT_NEAR(w->sprungMass(), kMass * share, 1.0f) << comZ;
      EXPECT_NEAR(hit.force, kMass * kGravity * share, 0.01f * kMass * kGravity * share);
      EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
      EXPECT_NEAR(hit.forwardSlip, 0, 1e-3f);
      EXPECT_NEAR(hit.sidewaysSlip, 0, 1e-3f);
      EXPECT_NEAR(w->rpm(), 0, 0.1f);
      // The visual wheel sits on the ground.
      Vector3 pos;
      Quaternion rot;
      w->GetWorldPose(pos, rot);
      EXPECT_NEAR(pos.y, w->radius, 0.002f);
    }
    for (GameObject* go : {car.body->gameObject(), ground}) DestroyImmediate(go);
  }
}

TEST_P(WheelTest, TriggersUnderTheCarAreIgnored) {
  Ground();
  GameObject* trigger = GameObject::Create("trigger");
  trigger->transform()->SetPosition({0, 0.2f, 0});
  auto* box = trigger->AddComponent<BoxCollider>();
  box->SetSize({10, 0.4f, 10});
  box->SetIsTrigger(true);
  Car car = MakeCar({0, 0.9f, 0});
  Run(3);
  EXPECT_NEAR(car.body->position().y, RestHeight(*car.wheels[0]), 0.002f);
}

TEST_P(WheelTest, MotorTorqueRollsTheCarAndRpmFollowsTheDirection) {
  struct Case {
    float torque;
    float sign;
  };
  for (Case c : {Case{300, 1}, Case{-300, -1}}) {
    Ground();
    Car car = MakeCar({0, 0.6f, 0});
    Run(1);
    car.Motor(c.torque);
    Run(3);
    float v = car.localVelocity().z;
    EXPECT_GT(v * c.sign, 2.0f) << c.torque;
    EXPECT_LT(std::fabs(car.localVelocity().x), 0.05f);
    for (WheelCollider* w : car.wheels) {
      EXPECT_GT(w->rpm() * c.sign, 0);
      // Rolling with little slip: rim speed matches the ground speed.
      float rim = w->rpm() / 60 * 2 * 3.14159265f * w->radius;
      EXPECT_NEAR(rim, v, 0.1f * std::fabs(v));
      WheelHit hit;
      ASSERT_TRUE(w->GetGroundHit(hit));
      EXPECT_GE(hit.forwardSlip * c.sign, 0);
      EXPECT_LT(std::fabs(hit.forwardSlip), 0.1f);
    }
    for (GameObject* go : {car.body->gameObject(), GameObject::Find("ground")})
      DestroyImmediate(go);
  }
}

TEST_P(WheelTest, FullThrottleAtRestSpinsTheWheelsAndALockedWheelSlidesAtMinusOne) {
  Ground();
  Car car = MakeCar({0, 0.6f, 0});
  Run(1);
  car.Motor(3000);
  Run(0.3f);
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.5f);
  }
  car.Motor(0);
  car.body->SetVelocity(car.body->transform()->forward() * 20.0f);
  car.Brake(1e5f);
  Run(0.2f);
  ASSERT_GT(car.localVelocity().z, 5);
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.forwardSlip, -1, 0.05f);
    EXPECT_NEAR(w->rpm(), 0, 1e-3f);
  }
}

TEST_P(WheelTest, BrakeTorqueStopsTheCarAndHoldsIt) {
  Ground();
  Car car = MakeCar({0, 0.6f, 0});
  Run(1);
  car.body->SetVelocity(car.body->transform()->forward() * 15.0f);
  Run(0.1f);
  car.Brake(2500);
  Run(6);
  EXPECT_LT(glm::length(car.body->velocity()), 0.01f);
  Vector3 stopped = car.body->position();
  Run(2);
  EXPECT_LT(glm::length(car.body->position() - stopped), 1e-3f);
  for (WheelCollider* w : car.wheels) EXPECT_NEAR(w->rpm(), 0, 0.5f);
}

TEST_P(WheelTest, ABrakedCarOnATenDegreeSlopeDoesNotCreep) {
  Quaternion tilt = Quat::AngleAxis(-10, Vec3::right);  // rises towards +z
  Ground(tilt);
  Car car = MakeCar(tilt * Vector3(0, 0.6f, 0), 0, tilt);
  car.Brake(3000);
  Run(3);
  Vector3 parked = car.body->position();
  Run(5);
  EXPECT_LT(glm::length(car.body->position() - parked), 2e-3f);
  EXPECT_LT(glm::length(car.body->velocity()), 1e-3f);
}

TEST_P(WheelTest, SidewaysSlipIsPositiveWhenTheCarSlidesToItsRight) {
  // Yawed left of its velocity (tail out to the right) and right of it: the slip's sign says
  // which way to steer into the slide (positive steer turns right).
  for (float yaw : {-20.0f, 20.0f}) {
    Ground();
    Car car = MakeCar({0, 0.6f, 0}, yaw);
    Run(1);
    car.body->SetVelocity({0, 0, 12});
    Engine::RunFrames(2);
    float right = car.localVelocity().x;
    ASSERT_GT(std::fabs(right), 2.0f);
    for (WheelCollider* w : car.wheels) {
      WheelHit hit;
      ASSERT_TRUE(w->GetGroundHit(hit));
      EXPECT_GT(hit.sidewaysSlip * right, 0) << yaw;
      EXPECT_GT(std::fabs(hit.sidewaysSlip), 0.2f);
      EXPECT_LT(std::fabs(hit.sidewaysSlip), 1.0f);
      // Steering by the slip turns the wheel towards the velocity.
      Quaternion steer = Quat::AngleAxis(30 * hit.sidewaysSlip, Vec3::up);
      Vector3 forward = car.body->transform()->rotation() * (steer * Vec3::forward);
      EXPECT_GT(glm::dot(forward, Vector3(0, 0, 1)),
                glm::dot(car.body->transform()->forward(), Vector3(0, 0, 1)));
    }
    // The tyres fight the slide.
    Run(1);
    EXPECT_LT(std::fabs(car.localVelocity().x), std::fabs(right));
    for (GameObject* go : {car.body->gameObject(), GameObject::Find("ground")})
      DestroyImmediate(go);
  }
}

TEST_P(WheelTest, WheelsInTheAirSpinUpWithTheMotorAndDownWithBrakeAndDamping) {
  Car car = MakeCar({0, 50, 0});
  car.body->SetUseGravity(false);
  WheelCollider* w = car.wheels[0];
  float inertia = 0.5f * w->mass * w->radius * w->radius;
  w->motorTorque = 50;
  Run(1);
  EXPECT_FALSE(w->isGrounded());
  // d(omega)/dt = (T - c omega) / I, integrated exactly.
  float rate = w->wheelDampingRate / inertia;
  float expected = 50 / w->wheelDampingRate * (1 - std::exp(-rate * 1.0f)) * 9.5492966f;
  EXPECT_NEAR(w->rpm(), expected, 0.02f * expected);
  w->motorTorque = 0;
  float before = w->rpm();
  Run(1);
  EXPECT_LT(w->rpm(), before);
  EXPECT_GT(w->rpm(), 0.5f * before);
  w->brakeTorque = 100;
  Run(0.5f);
  EXPECT_EQ(w->rpm(), 0);
  w->brakeTorque = 0;
  w->motorTorque = -50;
  Run(0.5f);
  EXPECT_LT(w->rpm(), 0);
  // The other wheels had no input.
  EXPECT_EQ(car.wheels[1]->rpm(), 0);
}

TEST_P(WheelTest, SteeringTurnsTheWheelPoseAndTheCar) {
  Ground();
  Car car = MakeCar({0, 0.6f, 0});
  Run(1);
  car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 20;
  Vector3 pos;
  Quaternion rot;
  car.wheels[0]->GetWorldPose(pos, rot);
  Vector3 f = rot * Vec3::forward;
  EXPECT_NEAR(f.x, std::sin(20 * 0.0174533f), 1e-3f);
  car.Motor(200);
  Run(3);
  // Turning right: heading swings towards +x.
  EXPECT_GT(car.body->transform()->forward().x, 0.2f);
  EXPECT_GT(car.body->position().x, 0.5f);
}

// Each body's wheels are stepped together, whatever order the wheels joined in and whatever
// bodies came and went: every wheel carries a quarter of its own car.
TEST_P(WheelTest, EveryCarsWheelsShareOutThatCarsMassAlone) {
  Ground();
  Car light = MakeCar({-10, 0.6f, 0});
  Car heavy = MakeCar({10, 0.6f, 0});
  Car gone = MakeCar({0, 0.6f, 10});
  light.body->SetMass(650);
  heavy.body->SetMass(2600);
  // The light car's first wheel rejoins last, after the other cars' wheels.
  light.wheels[0]->SetEnabled(false);
  light.wheels[0]->SetEnabled(true);
  Run(0.5f);
  Destroy(gone.body->gameObject());
  Car late = MakeCar({0, 0.6f, -10});
  Run(2);
  struct Expect {
    Car* car;
    float mass;
  };
  for (const Expect& e : {Expect{&light, 650}, Expect{&heavy, 2600}, Expect{&late, kMass}})
    for (WheelCollider* w : e.car->wheels) {
      EXPECT_NEAR(w->sprungMass(), e.mass / 4, 1e-2f * e.mass);
      EXPECT_TRUE(w->isGrounded());
      EXPECT_EQ(w->attachedBody(), e.car->body);
    }
  EXPECT_NEAR(late.body->position().y, RestHeight(*late.wheels[0]), 0.01f);
}

// Wheels push whatever body is above them now: a body that replaced the one they found, or the
// body of the car they were moved to.
TEST_P(WheelTest, WheelsPushTheBodyAboveThemOnceItChanges) {
  struct Case {
    const char* name;
    bool moveWheels;  // else the car's body is destroyed and a new one added
  };
  for (const Case& c : {Case{"a new body", false}, Case{"wheels moved to another car", true}}) {
    SCOPED_TRACE(c.name);
    Ground();
    Car car = MakeCar({0, 0.6f, 0});
    Run(0.5f);
    ASSERT_TRUE(car.wheels[0]->isGrounded());
    Rigidbody* now = nullptr;
    if (c.moveWheels) {
      GameObject* other = GameObject::Create("other");
      other->transform()->SetPosition({10, 1, 0});
      other->AddComponent<BoxCollider>()->SetSize({1.8f, 0.5f, 4.2f});
      now = other->AddComponent<Rigidbody>();
      for (WheelCollider* w : car.wheels) w->transform()->SetParent(other->transform(), false);
    } else {
      GameObject* go = car.body->gameObject();
      DestroyImmediate(car.body);
      now = go->AddComponent<Rigidbody>();
    }
    now->SetMass(2600);
    Run(2);
    for (WheelCollider* w : car.wheels) {
      EXPECT_EQ(w->attachedBody(), now);
      EXPECT_TRUE(w->isGrounded());
      EXPECT_NEAR(w->sprungMass(), 2600 / 4.0f, 26);
    }
    EXPECT_NEAR(now->position().y, RestHeight(*car.wheels[0]), 0.01f);
    Engine::Shutdown();
    SetUp();
  }
}

// Wheels without a body to push stay in the air wherever they sit among other cars' wheels: one
// with no body above it before the first car, a car whose body is disabled between two others.
TEST_P(WheelTest, WheelsWithoutABodyAmongCarsStayInTheAir) {
  Ground();
  GameObject* lone = GameObject::Create("lone");
  lone->transform()->SetPosition({0, 0.6f, 10});
  WheelCollider* loneWheel = lone->AddComponent<WheelCollider>();
  Car first = MakeCar({-10, 0.6f, 0});
  Car idle = MakeCar({0, 0.6f, 0});
  Car last = MakeCar({10, 0.6f, 0});
  idle.body->SetEnabled(false);
  Run(1);
  EXPECT_FALSE(loneWheel->isGrounded());
  for (WheelCollider* w : idle.wheels) EXPECT_FALSE(w->isGrounded());
  for (const Car* car : {&first, &last}) {
    for (WheelCollider* w : car->wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(car->body->position().y, RestHeight(*car->wheels[0]), 0.01f);
  }
}

// The wheels' rays follow the layer matrix and the wheels' layers from one step to the next.
TEST_P(WheelTest, WheelRaysFollowLayerChangesBetweenSteps) {
  constexpr int kGround = 8, kWheels = 9, kOther = 10;
  struct Case {
    const char* name;
    std::function<void(Car&)> cut, restore;
  };
  const Case cases[] = {
      {"matrix", [](Car&) { PhysicsWorld::Get()->IgnoreLayerCollision(kWheels, kGround, true); },
       [](Car&) { PhysicsWorld::Get()->IgnoreLayerCollision(kWheels, kGround, false); }},
      {"wheel layer",
       [](Car& car) {
         for (WheelCollider* w : car.wheels) w->gameObject()->SetLayer(kOther);
       },
       [](Car& car) {
         for (WheelCollider* w : car.wheels) w->gameObject()->SetLayer(kWheels);
       }},
  };
  PhysicsWorld::Get()->IgnoreLayerCollision(kOther, kGround, true);
  for (const Case& c : cases) {
    GameObject* ground = Ground();
    ground->SetLayer(kGround);
    Car car = MakeCar({0, 0.6f, 0});
    for (WheelCollider* w : car.wheels) w->gameObject()->SetLayer(kWheels);
    Run(0.5f);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded()) << c.name;
    c.cut(car);
    Engine::RunFrames(1);
    for (WheelCollider* w : car.wheels) EXPECT_FALSE(w->isGrounded()) << c.name;
    c.restore(car);
    Engine::RunFrames(1);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded()) << c.name;
    for (GameObject* go : {car.body->gameObject(), ground}) DestroyImmediate(go);
  }
}

// ---- rays of one car, batched -----------------------------------------------------------------

// A grid of 1 m cells over [x0, x0 + cells] x [z0, z0 + cells], its height h(x, z).
GameObject* GridMesh(const std::string& name, float x0, float z0, int cells,
                     const std::function<float(float, float)>& h) {
  auto mesh = std::make_shared<MeshData>();
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j) {
      float x = x0 + static_cast<float>(i), z = z0 + static_cast<float>(j);
      mesh->vertices.push_back({x, h(x, z), z});
    }
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      int a = i * (cells + 1) + j, b = a + cells + 1;
      mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
  GameObject* go = GameObject::Create(name);
  go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
  return go;
}

float Bumps(float x, float z) { return 0.3f * std::sin(x * 0.9f) * std::cos(z * 0.7f); }

struct WheelRay {
  Vector3 origin, direction;
  float length;
};

// A car's worth of rays around (x, z): a grid of origins 0.8 m up, straight down and leaning,
// many of them through the mesh's vertices and edges, where triangles tie.
std::vector<WheelRay> CarRays(float x, float z) {
  std::vector<WheelRay> rays;
  for (float dx = -1.2f; dx <= 1.2f; dx += 0.4f)
    for (float dz = -1.8f; dz <= 1.8f; dz += 0.45f)
      for (Vector3 d : {Vector3(0, -1, 0), Vector3(0.15f, -1, -0.1f)})
        rays.push_back({{x + dx, Bumps(x + dx, z + dz) + 0.8f, z + dz}, d, 1.4f});
  // Exactly over grid vertices and cell diagonals.
  for (float v : {0.0f, 1.0f, 0.5f})
    rays.push_back({{std::round(x) + v, 1.2f, std::round(z) + v}, {0, -1, 0}, 2});
  return rays;
}

// Whether every ray gives, batched, bit for bit the hit it gives alone; `served` counts the
// triangles the batch gathered (so the batch did the work).
void ExpectBatchedHitsMatch(const std::vector<WheelRay>& rays, const PhysicsWorld::QueryFilter& f,
                            const std::string& label, MeshRayBatch& batch) {
  PhysicsWorld* world = PhysicsWorld::Get();
  Vector3 mn(1e9f), mx(-1e9f);
  for (const WheelRay& r : rays) {
    Vector3 end = r.origin + glm::normalize(r.direction) * r.length;
    mn = glm::min(mn, glm::min(r.origin, end));
    mx = glm::max(mx, glm::max(r.origin, end));
  }
  batch.Begin(mn - Vector3(0.01f), mx + Vector3(0.01f));
  // One ray from far outside the region: it must go the usual way, not miss.
  std::vector<WheelRay> all = rays;
  all.push_back({{mx.x + 5, 1.5f, mx.z + 5}, {0, -1, 0}, 3});
  int hits = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const WheelRay& r = all[i];
    RaycastHit alone, batched;
    bool a = world->Raycast(r.origin, r.direction, r.length, f, &alone);
    bool b = world->Raycast(r.origin, r.direction, r.length, f, &batched, &batch);
    ASSERT_EQ(a, b) << label << " ray " << i;
    if (!a) continue;
    ++hits;
    EXPECT_EQ(batched.collider, alone.collider) << label << " ray " << i;
    EXPECT_EQ(batched.triangleIndex, alone.triangleIndex) << label << " ray " << i;
    EXPECT_EQ(batched.distance, alone.distance) << label << " ray " << i;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(batched.point[k], alone.point[k]) << label << " ray " << i;
      EXPECT_EQ(batched.normal[k], alone.normal[k]) << label << " ray " << i;
    }
  }
  EXPECT_GT(hits, static_cast<int>(rays.size()) / 2) << label;
  EXPECT_GT(batch.gatheredTriangles(), 0u) << label;
}

class WheelRayBatchTest : public physics_rig::PhysicsTest {};

TEST_F(WheelRayBatchTest, BatchedRaysHitExactlyWhatSingleRaysHit) {
  struct Scene {
    const char* name;
    std::function<void()> build;
    Vector3 at;  // the car's place
    uint32_t mask;
    bool alone;  // one object the mask accepts around the car: no broadphase walk
  };
  const Scene scenes[] = {
      {"bumpy track",
       [] { GridMesh("track", -10, -10, 20, Bumps); },
       {0.3f, 0, 0.2f},
       LayerMask::kDefaultRaycastLayers,
       true},
      // Two tracks meet under the car, and overlap along one strip, where their triangles tie.
      {"seam between two meshes",
       [] {
         GridMesh("left", -10, -10, 10, Bumps);
         GridMesh("right", -1, -10, 11, Bumps);
       },
       {0, 0, -5},
       LayerMask::kDefaultRaycastLayers,
       false},
      {"props on the track",
       [] {
         GridMesh("track", -10, -10, 20, Bumps);
         physics_rig::Box("crate", {0.6f, 0.25f, 0.4f}, {0.5f, 0.6f, 0.5f});
         GameObject* ball = GameObject::Create("ball");
         ball->transform()->SetPosition({-0.7f, 0.2f, -1});
         ball->AddComponent<SphereCollider>();
         GameObject* rock = GameObject::Create("rock");
         rock->transform()->SetPosition({0.2f, 0, 1.3f});
         auto hull = std::make_shared<MeshData>();
         hull->vertices = {{-0.4f, 0, -0.4f}, {0.4f, 0, -0.4f}, {0, 0, 0.4f}, {0, 0.5f, 0}};
         hull->triangles = {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};
         auto* mc = rock->AddComponent<MeshCollider>();
         mc->SetSharedMesh(hull);
         mc->SetConvex(true);
       },
       {0, 0, 0},
       LayerMask::kDefaultRaycastLayers,
       false},
      // A turned, tilted and shifted track, and a second one above it that the mask leaves out.
      {"turned track under a masked one",
       [] {
         GameObject* t = GridMesh("track", -10, -10, 20, Bumps);
         t->transform()->SetPositionAndRotation({0.37f, -0.05f, 0.21f}, Quat::Euler(4, 31, -3));
         GameObject* above = GridMesh("above", -10, -10, 20, Bumps);
         above->transform()->SetPosition({0, 0.3f, 0});
         above->SetLayer(5);
       },
       {0.1f, 0, 0.4f},
       LayerMask::kDefaultRaycastLayers & ~(1u << 5),
       true},
  };
  for (const Scene& scene : scenes) {
    scene.build();
    Step();
    PhysicsWorld::QueryFilter f;
    f.layerMask = scene.mask;
    MeshRayBatch batch;
    ExpectBatchedHitsMatch(CarRays(scene.at.x, scene.at.z), f, scene.name, batch);
    EXPECT_EQ(batch.aloneRays() > 0, scene.alone) << scene.name;
    Engine::Shutdown();
    SetUp();
  }
}

// A batch kept from step to step holds what it found while that still stands, and searches
// again when the car leaves the box it searched or the meshes under it move or change.
TEST_F(WheelRayBatchTest, AKeptBatchSearchesAgainWhenWhatItHoldsNoLongerHolds) {
  auto flatter = [](float x, float z) { return 0.5f * Bumps(x, z); };
  struct Case {
    const char* name;
    std::function<void(GameObject*& track)> change;
    Vector3 carMoves;
    bool searchesAgain;
  };
  GameObject* crate = nullptr;  // a body waiting well away from the car
  const Case cases[] = {
      {"nothing changes", [](GameObject*&) {}, {0, 0, 0}, false},
      // Nothing is built and the track stays: what is around the car is looked at again.
      {"a crate rolls under the car",
       [&](GameObject*&) {
         crate->transform()->SetPosition({0.3f, 0.25f, 0.2f});
       },
       {0, 0, 0},
       false},
      {"the car rolls on a little", [](GameObject*&) {}, {0.3f, 0, -0.4f}, false},
      {"the car leaves the box", [](GameObject*&) {}, {2.5f, 0, 0}, true},
      {"the track moves",
       [](GameObject*& t) {
         t->transform()->SetPositionAndRotation({0.5f, 0.2f, -0.3f}, Quat::Euler(0, 20, 2));
       },
       {0, 0, 0},
       true},
      {"the track's mesh changes",
       [&](GameObject*& t) {
         GameObject* other = GridMesh("other", -10, -10, 20, flatter);
         t->GetComponent<MeshCollider>()->SetSharedMesh(
             other->GetComponent<MeshCollider>()->sharedMesh());
         DestroyImmediate(other);
       },
       {0, 0, 0},
       true},
      {"another track takes its place",
       [&](GameObject*& t) {
         DestroyImmediate(t);
         t = GridMesh("track", -10, -10, 20, flatter);
       },
       {0, 0, 0},
       true},
  };
  for (const Case& c : cases) {
    GameObject* track = GridMesh("track", -10, -10, 20, Bumps);
    crate = physics_rig::Box("crate", {30, 1, 30}, {0.8f, 0.4f, 0.8f});
    physics_rig::Body(crate)->SetIsKinematic(true);
    Step();
    PhysicsWorld::QueryFilter f;
    MeshRayBatch batch;
    ExpectBatchedHitsMatch(CarRays(0, 0), f, std::string(c.name) + ", before", batch);
    const int searches = batch.searches();
    c.change(track);
    Step();
    ExpectBatchedHitsMatch(CarRays(c.carMoves.x, c.carMoves.z), f, c.name, batch);
    EXPECT_EQ(batch.searches() > searches, c.searchesAgain) << c.name;
    Engine::Shutdown();
    SetUp();
  }
}

// Rays that cross the batch's region at a shallow slope meet triangles far along from where
// they start; batched, they still meet each of them as a ray cast alone does.
TEST_F(WheelRayBatchTest, ShallowRaysAcrossTheRegionHitWhatSingleRaysHit) {
  GridMesh("track", -10, -10, 20, Bumps);
  Step();
  std::vector<WheelRay> rays;
  for (float z = -1.6f; z <= 1.6f; z += 0.4f)
    for (Vector3 d : {Vector3(1, -0.2f, 0.05f), Vector3(-1, -0.18f, 0.3f), Vector3(0.2f, -0.2f, 1)})
      rays.push_back({{-d.x * 1.5f, 0.35f, z - d.z * 1.5f}, d, 4});
  PhysicsWorld::QueryFilter f;
  MeshRayBatch batch;
  ExpectBatchedHitsMatch(rays, f, "shallow rays", batch);
}

// Counts the hits a held test reports.
struct HitCount : btCollisionWorld::RayResultCallback {
  int hits = 0;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override {
    ++hits;
    return m_closestHitFraction;
  }
};

// A ray near a car asks whether it meets anything but the car: the triangles the car's wheel
// rays held answer it when they show a hit, the whole world when they do not, and the answer
// is always the one the full list of hits gives, also once what was held no longer holds.
TEST_F(WheelRayBatchTest, HeldTrianglesAnswerWhetherARayMeetsAnythingButTheCar) {
  struct Case {
    const char* name;
    std::function<void(GameObject*& track)> change;
    bool heldAnswers;  // the held triangles still show the down ray's hit
  };
  const Case cases[] = {
      {"nothing changes", [](GameObject*&) {}, true},
      {"the track moves",
       [](GameObject*& t) { t->transform()->SetPosition({0.2f, -0.1f, 0.3f}); }, false},
      // The same triangles in a shape built anew.
      {"the track's mesh is rebuilt",
       [](GameObject*& t) {
         auto* mc = t->GetComponent<MeshCollider>();
         mc->SetSharedMesh(std::make_shared<MeshData>(*mc->sharedMesh()));
       },
       false},
      {"the track is gone",
       [](GameObject*& t) {
         DestroyImmediate(t);
         t = nullptr;
       },
       false},
      {"another track takes its place",
       [](GameObject*& t) {
         DestroyImmediate(t);
         t = GridMesh("track", -10, -10, 20, Bumps);
       },
       false},
  };
  struct Ray {
    const char* name;
    Vector3 origin, direction;
    float length;
  };
  const Ray rays[] = {
      {"down from inside the car, past the region", {0.1f, 0.7f, 0.2f}, {0, -1, 0}, 4},
      {"leaning down, past the region", {0.1f, 0.7f, 0.2f}, {0.3f, -1, 0.2f}, 4},
      {"down, too short to reach the track", {0.1f, 0.7f, 0.2f}, {0, -1, 0}, 0.2f},
      {"up, through the car only", {0.1f, 0.7f, 0.2f}, {0, 1, 0}, 4},
      {"down far from the car", {7, 2, -6}, {0, -1, 0}, 4},
      {"along the track from the car out", {0, 0.5f, 0}, {1, -0.05f, 0}, 30},
      {"from under the track, up", {0.1f, -1, 0.2f}, {0, 1, 0}, 4},
  };
  const uint32_t masks[] = {LayerMask::kDefaultRaycastLayers, ~(1u << 3),
                            LayerMask::kDefaultRaycastLayers & ~1u};
  for (const Case& c : cases) {
    GameObject* track = GridMesh("track", -10, -10, 20, Bumps);
    // The car: a body around the rays' start, and a crate resting on the track beside it.
    GameObject* car = physics_rig::Box("car", {0.1f, 0.7f, 0.2f}, {1.8f, 0.5f, 4.2f});
    Rigidbody* body = physics_rig::Body(car);
    body->SetIsKinematic(true);
    physics_rig::Box("crate", {4, 0.5f, 0}, {0.6f, 0.6f, 0.6f});
    Step();
    PhysicsWorld::QueryFilter wheels;
    wheels.ignoreBody = body;
    MeshRayBatch batch;
    ExpectBatchedHitsMatch(CarRays(0, 0), wheels, std::string(c.name) + ", the wheels", batch);
    batch.End();
    c.change(track);
    PhysicsWorld* world = PhysicsWorld::Get();
    for (const Ray& r : rays)
      for (uint32_t mask : masks)
        for (QueryTriggerInteraction q :
             {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
          PhysicsWorld::QueryFilter f;
          f.layerMask = mask;
          f.triggers = q;
          bool expected = false;
          for (const RaycastHit& h : world->RaycastAll(r.origin, r.direction, r.length, f))
            expected = expected || h.rigidbody != body;
          const std::string label = std::string(c.name) + ", " + r.name + ", mask " +
                                    std::to_string(mask);
          EXPECT_EQ(world->RaycastHitsOther(r.origin, r.direction, r.length, f, body, &batch),
                    expected)
              << label;
          EXPECT_EQ(world->RaycastHitsOther(r.origin, r.direction, r.length, f, body, nullptr),
                    expected)
              << label;
        }
    // Whether the held triangles themselves showed the down ray its hit.
    HitCount count;
    const Ray& down = rays[0];
    const Vector3 end = down.origin + down.direction * down.length;
    batch.HeldRayTest(btVector3(down.origin.x, down.origin.y, down.origin.z),
                      btVector3(end.x, end.y, end.z), count);
    EXPECT_EQ(count.hits > 0, c.heldAnswers) << c.name;
    Engine::Shutdown();
    SetUp();
  }
}

// A car driving across the join of two tracks rests on one, then the other, without a bump.
TEST_P(WheelTest, ACarCrossesTheSeamBetweenTwoTracks) {
  auto flat = [](float, float) { return 0.0f; };
  GameObject* near = GridMesh("near", -10, -20, 20, flat);
  GameObject* far = GridMesh("far", -10, 0, 20, flat);
  Car car = MakeCar({0, 0.6f, -4});
  Run(1);
  car.Motor(400);
  bool onNear = false, onBoth = false, onFar = false;
  float lowest = 1e9f, highest = -1e9f;
  for (int frame = 0; frame < static_cast<int>(6 / dt()) && !onFar; ++frame) {
    Engine::RunFrames(1);
    WheelHit front, rear;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(front));
    ASSERT_TRUE(car.wheels[2]->GetGroundHit(rear));
    Collider* n = near->GetComponent<MeshCollider>();
    Collider* fa = far->GetComponent<MeshCollider>();
    onNear = onNear || (front.collider == n && rear.collider == n);
    onBoth = onBoth || (front.collider == fa && rear.collider == n);
    onFar = front.collider == fa && rear.collider == fa;
    lowest = std::min(lowest, car.body->position().y);
    highest = std::max(highest, car.body->position().y);
  }
  EXPECT_TRUE(onNear && onBoth && onFar);
  EXPECT_LT(highest - lowest, 0.02f);
}

}  // namespace
