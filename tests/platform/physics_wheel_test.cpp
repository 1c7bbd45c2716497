// Raycast wheels on a four-wheel box body: suspension rest height, drive, brakes, slip signs and
// standstill, at 0.02 s and 0.01 s steps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/collider.h"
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

}  // namespace
