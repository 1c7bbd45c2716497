// The template car driven on the test grounds with the inputs the driving HUD writes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/wheel_collider.h"
#include "tests/vehicles/car_fixture.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

struct Shift {
  int fromGear;
  float speed;
};

// Full gas from rest; every up-shift is logged with the speed of the step that started it.
std::vector<Shift> DriveFullGas(Dravo_CarController* car, float seconds, float* topSpeed) {
  std::vector<Shift> shifts;
  bool wasChanging = false;
  *topSpeed = 0;
  car->gasInput = 1;
  CarTest::RunUntil([] { return false; }, seconds,
                    [&] {
                      *topSpeed = std::max(*topSpeed, car->speed);
                      if (car->changingGear && !wasChanging)
                        shifts.push_back({car->currentGear, car->speed});
                      wasChanging = car->changingGear;
                    });
  return shifts;
}

TEST_F(CarTest, AcceleratesThroughTheGearsAndNeverPassesMaxspeed) {
  Dravo_CarController* car = ReadyCar();
  // The tuning panel's way of lowering the top speed; the tables follow at the next step.
  car->maxspeed = 60;
  float top = 0;
  std::vector<Shift> shifts = DriveFullGas(car, 10, &top);

  ASSERT_EQ(static_cast<int>(shifts.size()), car->totalGears - 1);
  for (size_t i = 0; i < shifts.size(); ++i) EXPECT_EQ(shifts[i].fromGear, static_cast<int>(i));
  EXPECT_EQ(car->currentGear, car->totalGears - 1);
  EXPECT_EQ(car->direction, 1);
  EXPECT_GT(car->speed, 0.9f * car->maxspeed);
  // The torque is cut from the first step above the top speed, so at most that step's gain
  // shows above it.
  EXPECT_LE(top, car->maxspeed + 0.5f);
}

TEST_F(CarTest, ShiftsUpAtTheTargetSpeedsOfItsTables) {
  Dravo_CarController* car = ReadyCar();
  const int n = car->totalGears;
  ASSERT_EQ(static_cast<int>(car->maxSpeedForGear.size()), n);
  ASSERT_EQ(static_cast<int>(car->targetSpeedForGear.size()), n - 1);
  for (int i = 0; i < n; ++i) {
    float share = static_cast<float>(i + 1) / static_cast<float>(n);
    EXPECT_FLOAT_EQ(car->maxSpeedForGear[i], share * 1.1f * car->maxspeed);
    if (i < n - 1) {
      EXPECT_FLOAT_EQ(car->targetSpeedForGear[i],
                      share * car->maxspeed * car->gearShiftingThreshold);
    }
  }

  float top = 0;
  std::vector<Shift> shifts = DriveFullGas(car, 9, &top);
  ASSERT_GE(shifts.size(), 3u);
  for (const Shift& s : shifts) {
    float target = car->targetSpeedForGear[s.fromGear];
    EXPECT_GE(s.speed, target) << "gear " << s.fromGear;
    EXPECT_LT(s.speed, target + 1.0f) << "gear " << s.fromGear;
  }
}

TEST_F(CarTest, FullBrakeStopsTheCar) {
  Dravo_CarController* car = ReadyCar();
  car->gasInput = 1;
  ASSERT_TRUE(RunUntil([car] { return car->speed > 50; }, 8));
  car->gasInput = 0;
  car->brakeInput = 1;
  bool rolledBack = false;
  bool stopped = RunUntil([car] { return ForwardSpeed(car) < 0.1f; }, 3,
                          [&] {
                            if (car->direction == 1 && ForwardSpeed(car) < -0.1f) rolledBack = true;
                          });
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(rolledBack);
  EXPECT_EQ(car->direction, 1);
  EXPECT_GT(car->BrakeInput(), 0.99f);
}

TEST_F(CarTest, HoldingBrakeAtRestEngagesReverseAndSwapsThePedals) {
  Dravo_CarController* car = ReadyCar();
  RunSeconds(0.5f);
  ASSERT_EQ(car->direction, 1);
  car->brakeInput = 1;
  int framesToShiftStart = 0;
  ASSERT_TRUE(RunUntil([car] { return car->changingGear; }, 1, [&] { ++framesToShiftStart; }));
  EXPECT_LE(framesToShiftStart, 2);
  const float shiftStart = engine::Time::time();
  ASSERT_TRUE(RunUntil([car] { return car->direction == -1; }, 1));
  EXPECT_NEAR(engine::Time::time() - shiftStart, car->gearShiftingDelay, 0.03f);
  EXPECT_EQ(car->currentGear, 0);

  // In reverse the brake pedal drives backwards and the gas pedal brakes.
  EXPECT_FLOAT_EQ(car->GasInput(), 1);
  EXPECT_FLOAT_EQ(car->BrakeInput(), 0);
  RunSeconds(2.5f);
  EXPECT_LT(ForwardSpeed(car), -1.5f);
  car->brakeInput = 0;
  car->gasInput = 1;
  EXPECT_FLOAT_EQ(car->BrakeInput(), 1);
  float backwards = ForwardSpeed(car);
  RunSeconds(0.2f);
  EXPECT_GT(ForwardSpeed(car), backwards + 0.5f);

  // Once the car has slowed, the released brake pedal takes it back into first gear.
  ASSERT_TRUE(RunUntil([car] { return car->direction == 1; }, 3));
  EXPECT_EQ(car->currentGear, 0);
  RunSeconds(1.5f);
  EXPECT_GT(ForwardSpeed(car), 1);
}

struct Turn {
  float yawTurned = 0;  // degrees, summed frame by frame
  bool yawAlwaysRight = true;
  float minFrontStiffness = 1;
  float markerYaw = 0;  // the steering helper's velocity marker, local yaw in (-180, 180]
  Vector3 start{0}, end{0};
};

// From 40 km/h straight ahead, full right on the HUD's steering for 2.5 s.
Turn TurnRight(CarTest& test, bool steeringHelper, bool tractionHelper) {
  Dravo_CarController* car = test.ReadyCar();
  car->steeringHelper = steeringHelper;
  car->tractionHelper = tractionHelper;
  car->gasInput = 1;
  EXPECT_TRUE(CarTest::RunUntil([car] { return car->speed > 40; }, 8));
  car->gasInput = 0.4f;
  car->handSteerInput = 1;
  Turn turn;
  turn.start = car->transform()->position();
  float lastYaw = CarTest::Yaw(car);
  engine::Transform* marker = car->transform()->Find(Dravo_CarController::kVelocityDirectionName);
  CarTest::RunUntil(
      [] { return false; }, 2.5f,
      [&] {
        float yaw = CarTest::Yaw(car);
        float step = engine::Mathf::DeltaAngle(lastYaw, yaw);
        if (step < -0.01f) turn.yawAlwaysRight = false;
        turn.yawTurned += step;
        lastYaw = yaw;
        for (auto* w : {car->FrontLeftWheelCollider.get(), car->FrontRightWheelCollider.get()})
          turn.minFrontStiffness =
              std::min(turn.minFrontStiffness, w->tractionHelpedSidewaysStiffness);
      });
  turn.end = car->transform()->position();
  turn.markerYaw = engine::Mathf::DeltaAngle(0, marker->localEulerAngles().y);
  EXPECT_GT(car->speed, 20);
  engine::DestroyImmediate(car->gameObject());
  return turn;
}

TEST_F(CarTest, SteeringAtSpeedFollowsACurveWithTheHelpersActing) {
  Turn helped = TurnRight(*this, true, true);
  EXPECT_TRUE(helped.yawAlwaysRight);
  EXPECT_GT(helped.yawTurned, 90);
  EXPECT_GT(helped.end.x - helped.start.x, 10);
  // The steering helper's marker follows the turn; the traction helper softens the front tyres
  // while the car points into the turn more than it moves.
  EXPECT_GT(helped.markerYaw, 5);
  EXPECT_LT(helped.minFrontStiffness, 0.98f);

  Turn noSteeringHelper = TurnRight(*this, false, true);
  EXPECT_GT(noSteeringHelper.yawTurned, 60);
  EXPECT_NEAR(noSteeringHelper.markerYaw, 0, 0.01f);
  // Its torque towards the steered direction tightens the turn.
  EXPECT_GT(helped.yawTurned, noSteeringHelper.yawTurned + 3);

  Turn noTractionHelper = TurnRight(*this, true, false);
  EXPECT_EQ(noTractionHelper.minFrontStiffness, 1);
}

TEST_F(CarTest, RevLimiterCutsAndRestoresGasAtItsThresholds) {
  Dravo_CarController* car = ReadyCar();
  // The handbrake holds the clutch open, so the engine revs freely.
  car->handbrakeInput = 1;
  car->gasInput = 1;
  int cuts = 0, restores = 0;
  bool wasCut = car->cutGas;
  RunUntil([] { return false; }, 4,
           [&] {
             if (car->cutGas && !wasCut) {
               ++cuts;
               EXPECT_GE(car->engineRPM, 1.05f * car->maxEngineRPM);
             }
             if (!car->cutGas && wasCut) {
               ++restores;
               EXPECT_LT(car->engineRPM, car->maxEngineRPM);
             }
             if (car->cutGas) {
               EXPECT_EQ(car->GasInput(), 0);
             }
             wasCut = car->cutGas;
           });
  EXPECT_GE(cuts, 2);
  EXPECT_GE(restores, 2);
}

TEST_F(CarTest, OnItsRoofWithTheEngineRunningIsSetUprightAfterThreeSeconds) {
  SpawnGround();
  Dravo_CarController* car = SpawnCar(Vector3(0, 2.5f, 0), engine::Quat::Euler(0, 30, 180));
  ASSERT_TRUE(RunUntil([car] { return car->engineRunning; }, 2));
  const float engineOn = engine::Time::time();
  float heightBefore = 0;
  bool righted = RunUntil([car] { return car->transform()->up().y > 0.99f; }, 5,
                          [&] {
                            if (car->transform()->up().y < 0)
                              heightBefore = car->transform()->position().y;
                          });
  ASSERT_TRUE(righted);
  // The roll counts from the moment the engine runs; the fall onto the roof is part of it.
  EXPECT_NEAR(engine::Time::time() - engineOn, 3.0f, 0.05f);
  EXPECT_NEAR(car->transform()->position().y - heightBefore, 3.0f, 0.1f);
  EXPECT_NEAR(car->transform()->eulerAngles().y, 30.0f, 1.0f);
  EXPECT_EQ(car->resetTime, 0);
}

TEST_F(CarTest, CustomGravityAddsItsStepEachPhysicsStep) {
  struct Case {
    float gravityScale;
  };
  for (Case c : {Case{1}, Case{2}, Case{0.5f}}) {
    SCOPED_TRACE(c.gravityScale);
    Dravo_CarController* car = SpawnCar(Vector3(0, 200, 0));
    // Without control only the gravity step runs; no drag, so the steps add up exactly.
    car->DisableEngineControl();
    car->gravityScale = c.gravityScale;
    car->rigid->SetDrag(0);
    engine::Engine::Frame();
    const float v0 = car->rigid->velocity().y;
    const float t0 = engine::Time::fixedTime();
    RunSeconds(1);
    int steps = static_cast<int>(std::lround((engine::Time::fixedTime() - t0) / 0.02f));
    EXPECT_EQ(steps, 50);
    EXPECT_NEAR(car->rigid->velocity().y - v0,
                steps * Dravo_CarController::standardGravityTimeStep.y * c.gravityScale, 1e-3f);
    EXPECT_NEAR(car->rigid->velocity().x, 0, 1e-5f);
    engine::DestroyImmediate(car->gameObject());
  }
}

// The car and its wheels keep their body, engine wheels and wheel models between steps. A handle
// made to name something else between two steps (with nothing else in the scene changing), and a
// clone of the car, must each be stepped on what the handles name then, and nothing else.
TEST_F(CarTest, EachStepWorksOnWhatItsHandlesNameThen) {
  enum class Change { kBody, kWheelModel, kEngineWheel, kClone };
  for (Change change : {Change::kBody, Change::kWheelModel, Change::kEngineWheel, Change::kClone}) {
    SCOPED_TRACE(static_cast<int>(change));
    Dravo_CarController* car = SpawnCar(Vector3(0, 200, 0));
    car->DisableEngineControl();
    car->rigid->SetDrag(0);
    // A free body and a loose transform, made before the steps that take the links, so that
    // pointing a handle at them is the only change.
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* otherBody = other->AddComponent<engine::Rigidbody>();
    otherBody->SetUseGravity(false);
    otherBody->SetDrag(0);
    engine::Transform* looseModel = engine::GameObject::Create("Loose")->transform();
    RunSeconds(0.1f);
    Dravo_WheelCollider* frontLeft = car->FrontLeftWheelCollider.get();
    engine::WheelCollider* ownWheel = frontLeft->wheelCollider.get();
    engine::WheelCollider* rearWheel = car->RearRightWheelCollider->wheelCollider.get();
    const Vector3 otherVelocity = otherBody->velocity();
    const Vector3 carVelocity = car->rigid->velocity();
    const Vector3 modelPosition = car->FrontLeftWheelTransform->position();
    switch (change) {
      case Change::kBody:
        car->rigid = otherBody;
        car->FixedUpdate();
        EXPECT_NEAR(otherBody->velocity().y - otherVelocity.y,
                    Dravo_CarController::standardGravityTimeStep.y, 1e-5f);
        EXPECT_EQ(car->rigid->velocity(), otherBody->velocity());
        break;
      case Change::kWheelModel: {
        frontLeft->wheelModel = looseModel;
        frontLeft->Update();
        Vector3 position;
        engine::Quaternion rotation;
        ownWheel->GetWorldPose(position, rotation);
        EXPECT_EQ(looseModel->position(), position);
        EXPECT_EQ(car->FrontLeftWheelTransform->position(), modelPosition);
        break;
      }
      case Change::kEngineWheel:
        ownWheel->motorTorque = 123;
        rearWheel->motorTorque = 123;
        frontLeft->wheelCollider = rearWheel;
        frontLeft->Update();
        EXPECT_EQ(rearWheel->motorTorque, 0) << "the unfed engine drives nothing";
        EXPECT_EQ(ownWheel->motorTorque, 123);
        break;
      case Change::kClone: {
        Dravo_CarController* clone =
            engine::Instantiate(car->gameObject())->GetComponent<Dravo_CarController>();
        clone->DisableEngineControl();
        car->gameObject()->SetActive(false);
        RunSeconds(0.1f);
        ASSERT_NE(clone->rigid.get(), car->rigid.get());
        EXPECT_LT(clone->rigid->velocity().y, -0.1f) << "the clone's own body falls";
        EXPECT_EQ(car->rigid->velocity(), carVelocity) << "the parked original is left alone";
        engine::DestroyImmediate(clone->gameObject());
        break;
      }
    }
    if (change != Change::kBody) {
      EXPECT_EQ(otherBody->velocity(), otherVelocity);
    }
    engine::DestroyImmediate(car->gameObject());
    engine::DestroyImmediate(other);
    engine::DestroyImmediate(looseModel->gameObject());
  }
}

// A wheel whose engine wheel is gone counts as off the ground and applies nothing, step
// after step, while the other three drive on.
TEST_F(CarTest, AWheelWithoutItsEngineWheelStepsAsUngrounded) {
  Dravo_CarController* car = ReadyCar();
  ASSERT_TRUE(car->RearLeftWheelCollider->isGrounded);
  Dravo_WheelCollider* frontLeft = car->FrontLeftWheelCollider.get();
  engine::DestroyImmediate(frontLeft->wheelCollider.get());
  RunSeconds(0.5f);
  EXPECT_FALSE(frontLeft->isGrounded);
  EXPECT_TRUE(car->RearLeftWheelCollider->isGrounded);
  engine::DestroyImmediate(car->gameObject());
}

}  // namespace
}  // namespace tervane::testing
