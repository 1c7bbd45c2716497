#pragma once
// A headless engine with the vehicle content registered, and helpers to place the test car on a
// test ground and drive it with the inputs the driving HUD writes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/vehicle_content.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::testing {

class CarTest : public ::testing::Test {
 public:
  static constexpr int kFramesPerSecond = 60;

  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    content::RegisterVehicleContent();
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  engine::GameObject* SpawnGround(const char* templateName = content::kFlatGroundTemplateName) {
    ground_ = engine::Instantiate(engine::Resources::LoadTemplate(templateName));
    return ground_;
  }

  Dravo_CarController* SpawnCar(const engine::Vector3& position = {0, 0.05f, 0},
                                const engine::Quaternion& rotation = {1, 0, 0, 0}) {
    engine::GameObject* go = engine::Instantiate(
        engine::Resources::LoadTemplate(content::kCar9TemplateName), position, rotation);
    return go ? go->GetComponent<Dravo_CarController>() : nullptr;
  }

  // The car on the flat ground, settled on its wheels with the engine running.
  Dravo_CarController* ReadyCar() {
    if (!ground_) SpawnGround();
    Dravo_CarController* car = SpawnCar();
    EXPECT_TRUE(
        engine::Engine::RunUntil([car] { return car->engineRunning; }, 3 * kFramesPerSecond));
    return car;
  }

  static void RunSeconds(float seconds) {
    engine::Engine::RunFrames(static_cast<int>(std::lround(seconds * kFramesPerSecond)));
  }
  // Frames until the predicate holds, at most `seconds`; the observer sees every frame.
  static bool RunUntil(const std::function<bool()>& done, float seconds,
                       const std::function<void()>& observe = {}) {
    int frames = static_cast<int>(std::lround(seconds * kFramesPerSecond));
    for (int i = 0; i < frames; ++i) {
      engine::Engine::Frame();
      if (observe) observe();
      if (done()) return true;
    }
    return false;
  }

  static float ForwardSpeed(const Dravo_CarController* car) {
    return car->transform()->InverseTransformDirection(car->rigid->velocity()).z;
  }
  static float Yaw(const Dravo_CarController* car) { return car->transform()->eulerAngles().y; }

 private:
  engine::Ref<engine::GameObject> ground_;
};

}  // namespace tervane::testing
