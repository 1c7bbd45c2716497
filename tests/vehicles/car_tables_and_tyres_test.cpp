// Gear curves, traction control, counter-steering and ground friction: the choices the car and
// its wheels make on top of the engine's wheel.
#include <algorithm>
#include <cmath>

#include "platform/math/vector_math.h"
#include "tests/vehicles/car_fixture.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

// Checks the gear curves, traction control, counter-steering, ground friction and wheel set-up of
// a car spawned through the shared fixture. Table and set-up values are read straight after
// spawning or after a short run, and the traction cut is called directly with chosen slips. The
// launch, gear and slide cases hold the throttle and let the simulation run until a condition is
// met or the time is up. Cases that spawn a car per loop pass destroy it before the next one.
TEST_F(CarTest, GearTorqueCurvesAreBuiltWithFlatTangents) {
  Dravo_CarController* car = SpawnCar();
  const int n = car->totalGears;
  ASSERT_EQ(static_cast<int>(car->engineTorqueCurve.size()), n);
  const float top = car->maxspeed;
  const float m = car->maxSpeedForGear[0];
  EXPECT_EQ(car->engineTorqueCurve[0].keys,
            (std::vector<engine::Keyframe>{{0, 2}, {m / 5, 2.5f}, {m, 0}}));
  for (int i = 1; i < n; ++i) {
    // Gear i scales its keys by f = (i + 1) / n and g = i / n. With five gears, gear 1 has f = 0.4
    // and g = 0.2, so its torque starts at 0.62, is 0.9 at 0.15 top, 0.05 at 0.5 top and -3 at 0.8
    // top.
    float f = static_cast<float>(i + 1) / n, g = static_cast<float>(i) / n;
    EXPECT_EQ(car->engineTorqueCurve[i].keys,
              (std::vector<engine::Keyframe>{{0, 1 - 0.95f * f},
                                             {0.75f * top * g, 1 - 0.5f * g},
                                             {1.25f * top * f, 0.05f},
                                             {2 * top * f, -3}}))
        << "gear " << i;
  }
  // Flat at every key: first gear peaks at m/5 and never rises above 2.5 on the way.
  const engine::AnimationCurve& first = car->engineTorqueCurve[0];
  float peak = 0;
  // The fortieth step lands on about m / 5, the peak key. The curve is flat there, so rounding in
  // the summed s hardly moves the value.
  for (float s = 0; s <= m; s += m / 200) peak = std::max(peak, first.Evaluate(s));
  EXPECT_FLOAT_EQ(peak, 2.5f);
  EXPECT_NEAR(first.Evaluate(m / 5 + 0.01f), 2.5f, 1e-4f);
  // Held after the last key.
  EXPECT_FLOAT_EQ(car->engineTorqueCurve[n - 1].Evaluate(10 * top), -3);
}

TEST_F(CarTest, ChangingMaxspeedRebuildsTheTablesAndReturnsToFirstGear) {
  Dravo_CarController* car = ReadyCar();
  car->gasInput = 1;
  // The car must have left first gear, or finding gear 0 afterwards would prove nothing.
  ASSERT_TRUE(RunUntil([car] { return car->currentGear >= 2; }, 8));
  car->maxspeed = 120;
  // The new maxspeed is picked up while the simulation runs. The throttle is still held, so a
  // longer run could let the car shift up before the gear is read.
  RunSeconds(0.05f);
  EXPECT_EQ(car->currentGear, 0);
  EXPECT_FLOAT_EQ(car->maxSpeedForGear.back(), 1.1f * 120);
  EXPECT_FLOAT_EQ(car->engineTorqueCurve[0].keys.back().time, car->maxSpeedForGear[0]);
}

TEST_F(CarTest, TractionControlCutNeverReversesTheDrive) {
  struct Case {
    float slip;
    float torque;  // for 1000 N m, strength 1
    bool acting;
  };
  // Slips beyond 1 (either way) once reversed the drive; the cut now stops at the torque.
  for (Case c :
       {Case{0.1f, 1000, false}, Case{0.25f, 1000, false}, Case{0.5f, 500, true},
        Case{1.5f, 0, true}, Case{4, 0, true}, Case{-0.5f, 500, false}, Case{-2, 0, false}}) {
    SCOPED_TRACE(c.slip);
    // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails.
    bool acting = !c.acting;
    // The cut is torque times the size of the slip, capped at the torque itself: 0.5 leaves 500,
    // while 1.5 would give -500 and is held at 0. Negative slip cuts the torque too but does not
    // report acting.
    EXPECT_FLOAT_EQ(Dravo_WheelCollider::TractionControlTorque(1000, c.slip, 1, acting), c.torque);
    EXPECT_EQ(acting, c.acting);
  }
}

TEST_F(CarTest, LaunchWheelspinTriggersTractionControlWithoutReversingTheDrive) {
  Dravo_CarController* car = ReadyCar();
  car->gasInput = 1;
  bool tcsActed = false;
  float largestSlip = 0;
  // The condition is never true, so the run lasts the full two seconds and the callback samples it
  // throughout.
  RunUntil([] { return false; }, 2,
           [&] {
             // Latched, because the flag may have dropped again by the end of the run.
             tcsActed = tcsActed || car->TCSAct;
             for (auto& w : car->allWheelColliders) {
               largestSlip = std::max(largestSlip, w->wheelHit.forwardSlip);
               EXPECT_GE(w->wheelCollider->motorTorque, 0);
             }
           });
  EXPECT_TRUE(tcsActed);
  // Shows the slip really passed the threshold, so the torque checks above covered actual
  // wheelspin.
  EXPECT_GT(largestSlip, Dravo_WheelCollider::kTractionControlSlip);
}

// A tail stepping out to one side gives the rear wheels a sideways slip of that side's sign, and
// the drift angle it feeds turns the front wheels the same way: into the slide.
TEST_F(CarTest, CounterSteeringSteersIntoTheSlide) {
  struct Case {
    float yawRate;    // rad/s; negative turns the nose left, so the tail swings right
    float steerSign;  // expected sign of the front wheels' angle
  };
  for (Case c : {Case{-4, 1}, Case{4, -1}}) {
    SCOPED_TRACE(c.yawRate);
    Dravo_CarController* car = ReadyCar();
    car->gasInput = 1;
    ASSERT_TRUE(RunUntil([car] { return car->speed > 50 && !car->changingGear; }, 8));
    ASSERT_GT(car->currentGear, 0);
    car->gasInput = 0.3f;
    // Sets the spin outright, with no steering input, so the slide does not depend on how the car
    // was driven.
    car->rigid->SetAngularVelocity(Vector3(0, c.yawRate, 0));
    bool counterSteered = false;
    RunUntil([&] { return counterSteered; }, 0.5f,
             [&] {
               float steer = car->FrontLeftWheelCollider->wheelCollider->steerAngle;
               // Multiplying by the expected sign lets one test serve both directions: for yaw 4
               // the sign is -1, so drift and steer must both be negative, and in the same sample.
               if (car->driftAngle * c.steerSign > 0 && steer * c.steerSign > 0)
                 counterSteered = true;
             });
    EXPECT_TRUE(counterSteered);
    // With no hand steering, the wheel angle cannot have come from the driver's input.
    EXPECT_EQ(car->handSteerInput, 0);
    engine::DestroyImmediate(car->gameObject());
  }
}

TEST_F(CarTest, GroundMaterialSetsTheTyreFriction) {
  struct Case {
    const char* ground;
    Vector3 at;
    float forward, sideways, damp;
  };
  const Case cases[] = {
      {content::kAsphaltMaterialName, Vector3(0, 0.05f, 0), 1.0f, 1.0f, 1.0f},
      {content::kGrassMaterialName,
       Vector3(content::kGrassPatchCentreX, 0.06f, content::kGrassPatchCentreZ), 0.7f, 0.6f, 4.0f},
  };
  SpawnGround();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ground);
    Dravo_CarController* car = SpawnCar(c.at);
    // Gives the wheels time to settle on the ground, since the friction depends on the collider
    // each one touches.
    RunSeconds(0.5f);
    for (auto& w : car->allWheelColliders) {
      ASSERT_TRUE(w->isGrounded);
      ASSERT_NE(w->wheelHit.collider->sharedMaterial(), nullptr);
      EXPECT_EQ(w->wheelHit.collider->sharedMaterial()->name, c.ground);
      const engine::WheelCollider& wc = *w->wheelCollider;
      EXPECT_FLOAT_EQ(wc.forwardFriction.stiffness, c.forward);
      // Sideways stiffness is the ground's value times the wheel's own traction factor, so on
      // grass a factor of 0.5 would give 0.3. Forward stiffness has no such factor.
      EXPECT_FLOAT_EQ(wc.sidewaysFriction.stiffness,
                      c.sideways * w->tractionHelpedSidewaysStiffness);
      EXPECT_FLOAT_EQ(wc.wheelDampingRate, c.damp);
    }
    engine::DestroyImmediate(car->gameObject());
  }
}

TEST_F(CarTest, WheelsTakeTheirSetUpFromTheCar) {
  Dravo_CarController* car = SpawnCar();
  ASSERT_EQ(car->allWheelColliders.size(), 4u);
  struct Case {
    Dravo_WheelCollider* wheel;
    engine::Transform* model;
    int tag;
  };
  for (Case c : {Case{car->FrontLeftWheelCollider.get(), car->FrontLeftWheelTransform.get(),
                      Dravo_WheelCollider::wheelTag_FrontLeft},
                 Case{car->FrontRightWheelCollider.get(), car->FrontRightWheelTransform.get(),
                      Dravo_WheelCollider::wheelTag_FrontRight},
                 Case{car->RearLeftWheelCollider.get(), car->RearLeftWheelTransform.get(),
                      Dravo_WheelCollider::wheelTag_RearLeft},
                 Case{car->RearRightWheelCollider.get(), car->RearRightWheelTransform.get(),
                      Dravo_WheelCollider::wheelTag_RearRight}}) {
    SCOPED_TRACE(c.tag);
    ASSERT_NE(c.wheel, nullptr);
    EXPECT_TRUE(c.wheel->initialized);
    EXPECT_EQ(c.wheel->wheelTag, c.tag);
    EXPECT_EQ(c.wheel->wheelModel.get(), c.model);
    EXPECT_EQ(c.wheel->carController.get(), car);
    // Wheel mass follows the body: a 1500 kg car gets 100 kg wheels.
    EXPECT_FLOAT_EQ(c.wheel->wheelCollider->mass, car->rigid->mass() / 15);
    EXPECT_FLOAT_EQ(c.wheel->wheelCollider->suspensionSpring.spring, 100000);
    EXPECT_FLOAT_EQ(c.wheel->wheelCollider->suspensionDistance, 0.15f);
  }
  // The lists are read after one frame has run; three entries per wheel fits the four wheels less
  // the wheel itself.
  engine::Engine::Frame();
  for (auto& w : car->allWheelColliders) EXPECT_EQ(w->allWheelColliders.size(), 3u);
}

}  // namespace
}  // namespace tervane::testing
