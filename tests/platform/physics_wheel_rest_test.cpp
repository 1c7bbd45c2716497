// A car-sized body on four stiff wheels on a static box floor must come to rest: box floors feed
// the suspension the same ray distance every step, so nothing keeps the body rocking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "tests/platform/physics_rig.h"

namespace {

using namespace engine;

constexpr float kMass = 1300;
constexpr float kShare = kMass * 9.81f / 4;

struct Rig {
  Rigidbody* body = nullptr;
  WheelCollider* wheels[4] = {};
};

Rig MakeRig(float damper) {
  Rig rig;
  GameObject* root = GameObject::Create("rig");
  root->transform()->SetPosition({0, 0.05f, 0});
  rig.body = root->AddComponent<Rigidbody>();
  rig.body->SetMass(kMass);
  GameObject* shell = GameObject::Create("shell", root->transform());
  auto* box = shell->AddComponent<BoxCollider>();
  box->SetCenter({0, 0.65f, 0});
  box->SetSize({1.8f, 0.8f, 4.2f});
  for (int i = 0; i < 4; ++i) {
    GameObject* go = GameObject::Create(physics_rig::Named("wheel", i), root->transform());
    go->transform()->SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0.4f, i / 2 ? -1.35f : 1.35f});
    WheelCollider* w = go->AddComponent<WheelCollider>();
    w->radius = 0.34f;
    w->suspensionDistance = 0.15f;
    w->suspensionSpring = JointSpring{100000, damper, 0.5f};
    w->mass = 86;
    rig.wheels[i] = w;
  }
  return rig;
}

using WheelRestTest = physics_rig::PhysicsTest;

TEST_F(WheelRestTest, StiffSuspensionOnABoxFloorSettlesWithEvenLoads) {
  for (float damper : {7000.0f, 3000.0f}) {
    GameObject* floor = physics_rig::Box("floor", {0, -0.5f, 0}, {400, 1, 400});
    Rig rig = MakeRig(damper);
    Step(150);  // 3 s
    // Every step of the next second, not one sample: a rocking body passes through rest.
    float maxSpeed = 0, maxSpin = 0, minLoad = 1e9f, maxLoad = 0;
    for (int i = 0; i < 50; ++i) {
      Step();
      maxSpeed = std::max(maxSpeed, glm::length(rig.body->velocity()));
      maxSpin = std::max(maxSpin, glm::length(rig.body->angularVelocity()));
      for (WheelCollider* w : rig.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit)) << damper;
        minLoad = std::min(minLoad, hit.force);
        maxLoad = std::max(maxLoad, hit.force);
      }
    }
    EXPECT_LT(maxSpeed, 0.01f) << damper;
    EXPECT_LT(maxSpin, 0.01f) << damper;
    EXPECT_GT(minLoad, 0.9f * kShare) << damper;
    EXPECT_LT(maxLoad, 1.1f * kShare) << damper;
    DestroyImmediate(rig.body->gameObject());
    DestroyImmediate(floor);
  }
}

}  // namespace
