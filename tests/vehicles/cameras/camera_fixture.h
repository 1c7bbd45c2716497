#pragma once
// A headless engine with a stand-in car whose speed and velocity the test writes (its controller
// is switched off, its body floats without drag, so they hold), followed by the content's chase
// camera rig.
#include <gtest/gtest.h>

#include <cmath>

#include "content/cameras/chase_camera_rig.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/cameras/dravo_camera.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::testing {

class ChaseCameraTest : public ::testing::Test {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    engine::GameObject* go = engine::GameObject::Create("Stand-in Car");
    go->SetActive(false);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    car = go->AddComponent<Dravo_CarController>();
    car->SetEnabled(false);
    go->SetActive(true);
    body->SetDrag(0);
    body->SetAngularDrag(0);
    chase = content::CreateChaseCamera(car);
    // The poses below are worked out for the rig's own defaults.
    chase->SetCameraPosition(0, 3.25f, 6.25f);
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  // Moving at `velocity` (m/s); the speed the controller would report with it.
  void Drive(const engine::Vector3& velocity) {
    car->rigid->SetVelocity(velocity);
    car->speed = engine::Vec3::Magnitude(velocity) * 3.6f;
  }
  static void Frames(int n) { engine::Engine::RunFrames(n); }

  engine::Vector3 RigForward() const { return chase->transform()->forward(); }
  // Heading of the rig about world up, degrees (0 along +Z, 90 along +X).
  float RigYaw() const {
    const engine::Vector3 f = RigForward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }
  // Elevation of the rig's forward, degrees (positive looks up).
  float RigPitch() const {
    const engine::Vector3 f = RigForward();
    return std::asin(std::clamp(f.y, -1.0f, 1.0f)) * 57.29578f;
  }
  // The damping share c of one frame at speed s (m/s).
  static float Share(float s) {
    const float k = 1 + 2 * std::clamp((s - 3) / 92, 0.0f, 1.0f);
    return 1 - std::exp(-kDt * 3 * k);
  }

  Dravo_CarController* car = nullptr;
  DravoCamera* chase = nullptr;
};

}  // namespace tervane::testing
