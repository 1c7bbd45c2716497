// The engine-running state the modes switch, and the contacts kept fresh without control.
#include "platform/math/vector_math.h"
#include "tests/vehicles/car_fixture.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

TEST_F(CarTest, EnableEngineControlStartsTheEngineAfterItsDelay) {
  SpawnGround();
  Dravo_CarController* car = SpawnCar();
  // Parked the way the car builder leaves a car.
  car->DisableEngineControl();
  RunSeconds(2);
  ASSERT_FALSE(car->engineRunning);

  car->EnableEngineControl();
  EXPECT_TRUE(car->canControl);
  EXPECT_EQ(car->handbrakeInput, 0);
  RunSeconds(0.95f);
  EXPECT_FALSE(car->engineRunning);
  EXPECT_EQ(car->fuelInput, 0);
  RunSeconds(0.1f);
  EXPECT_TRUE(car->engineRunning);
  EXPECT_EQ(car->fuelInput, 1);
}

// Switching the engine off while its start is pending cancels the start.
TEST_F(CarTest, DisableAndKillStopAPendingEngineStart) {
  struct Case {
    const char* name;
    void (Dravo_CarController::*stop)();
    bool keepsControl;
  };
  for (Case c : {Case{"DisableEngineControl", &Dravo_CarController::DisableEngineControl, false},
                 Case{"KillEngine", &Dravo_CarController::KillEngine, true},
                 Case{"EngineDead", &Dravo_CarController::EngineDead, false}}) {
    SCOPED_TRACE(c.name);
    Dravo_CarController* car = SpawnCar(Vector3(0, 0.05f, 0));
    car->DisableEngineControl();
    car->EnableEngineControl();
    RunSeconds(0.5f);
    (car->*c.stop)();
    RunSeconds(2);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 0);
    EXPECT_EQ(car->canControl, c.keepsControl);
    engine::DestroyImmediate(car->gameObject());
  }
}

TEST_F(CarTest, EngineDeadRaisesItsCallback) {
  Dravo_CarController* car = ReadyCar();

  int raised = 0;
  car->OnEngineDead = [&raised] { ++raised; };
  car->EngineDead();
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(car->engineRunning);
  EXPECT_FALSE(car->canControl);
  EXPECT_EQ(car->handbrakeInput, 1);
}

// A car without control (parked, or left by a jump-out) still sees the ground come and go.
TEST_F(CarTest, WheelContactsRefreshWithoutControl) {
  SpawnGround();
  Dravo_CarController* car = SpawnCar(Vector3(0, 1.5f, 0));
  car->DisableEngineControl();
  engine::Engine::Frame();
  EXPECT_FALSE(car->isGrounded);
  EXPECT_FALSE(car->FrontLeftWheelCollider->isGrounded);

  ASSERT_TRUE(RunUntil([car] { return car->isFullGrounded; }, 2));
  RunSeconds(0.5f);
  EXPECT_TRUE(car->isGrounded);
  EXPECT_NEAR(car->groundedNormal.y, 1, 1e-3f);
  for (auto& w : car->allWheelColliders) {
    EXPECT_TRUE(w->isGrounded);
    EXPECT_NE(w->wheelHit.collider, nullptr);
  }

  car->rigid->SetPosition(car->transform()->position() + Vector3(0, 5, 0));
  RunSeconds(0.1f);
  EXPECT_FALSE(car->isGrounded);
  EXPECT_EQ(car->groundedNormal, engine::Vec3::up);
  for (auto& w : car->allWheelColliders) EXPECT_EQ(w->wheelHit.collider, nullptr);
}

}  // namespace
}  // namespace tervane::testing
