// The finish volume over the goal platform: who may win, what it records on the platform, the
// landing prediction and the win camera's standing point.
#include <cmath>
#include <string>

#include "platform/math/vector_math.h"
#include "tests/world/volume_fixture.h"
#include "world/car_volume_win.h"
#include "world/landing_platform.h"
#include "world/ramp_mode_complete_trigger.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

constexpr float kDeckSize = 30;

class FinishVolumeTest : public VolumeTest {
 protected:
  void SetUp() override {
    VolumeTest::SetUp();
    Hub::OnWin.Add([this] { ++wins_; });
    // The goal deck's top is at y = 0; the volume sits on it, a grandchild of the platform.
    engine::GameObject* goal = engine::GameObject::Create("Goal");
    platform_ = goal->AddComponent<LandingPlatform>();
    deck_ = goal->AddComponent<engine::BoxCollider>();
    deck_->SetCenter(Vector3(0, -1, 0));
    deck_->SetSize(Vector3(kDeckSize, 2, kDeckSize));
    engine::GameObject* finish = engine::GameObject::Create("Finish", goal->transform());
    volume_ =
        engine::GameObject::Create("WinVolume", finish->transform())->AddComponent<CarVolumeWin>();
    engine::Engine::RunFrames(1);
  }

  // A free body (no car) at `at` moving with `velocity`, for the prediction alone.
  static engine::Rigidbody* Flying(const Vector3& at, const Vector3& velocity, float drag = 0) {
    engine::GameObject* go = engine::GameObject::Create("Flying");
    go->transform()->SetPosition(at);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(drag);
    body->SetVelocity(velocity);
    return body;
  }

  int wins_ = 0;
  LandingPlatform* platform_ = nullptr;
  engine::BoxCollider* deck_ = nullptr;
  CarVolumeWin* volume_ = nullptr;
};

TEST_F(FinishVolumeTest, OnlyTheControlledPlayerCarWinsAndAICarsReplaceTheRecord) {
  struct Case {
    const char* name;
    bool ai, canControl, winLatched, platformed;
    int wins;
    bool registered;
  };
  const Case cases[] = {
      {"player", false, true, false, true, 1, true},
      {"player without control", false, false, false, true, 0, false},
      {"AI car", true, true, false, true, 0, true},
      {"after the win", false, true, true, true, 0, false},
      {"no landing platform", false, true, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wins_ = 0;
    Hub::win = c.winLatched;
    platform_->carVolumeWin = nullptr;
    platform_->contactRigidbody = nullptr;
    volume_->contactTime = 0.7f;
    engine::Transform* finish = volume_->transform()->parent();
    if (!c.platformed) finish->SetParent(nullptr);
    Dravo_CarController* car = Car(c.ai, {3, 5, 4});
    car->canControl = c.canControl;
    volume_->OnTriggerEnter(Body(car));
    EXPECT_EQ(wins_, c.wins);
    EXPECT_EQ(platform_->carVolumeWin.get() == volume_, c.registered);
    EXPECT_EQ(platform_->contactRigidbody.get() == car->rigid.get(), c.registered);
    if (c.registered) {
      // Without a predict collider the contact is where the body is; the time is kept.
      EXPECT_EQ(volume_->contactPosition, car->rigid->position());
      EXPECT_FLOAT_EQ(volume_->contactTime, 0.7f);
    }
    if (!c.platformed) finish->SetParent(platform_->transform());
    Hub::win = false;
  }
}

TEST_F(FinishVolumeTest, TheRagdollWinsByItsHipsAndPropsNever) {
  const Ragdoll ragdoll = CharacterRagdoll({2, 3, 0});
  volume_->OnTriggerEnter(*ragdoll.hand);
  volume_->OnTriggerEnter(Loose(kMuscleTag));
  volume_->OnTriggerEnter(Loose(""));
  EXPECT_EQ(wins_, 0);
  EXPECT_FALSE(platform_->carVolumeWin);

  volume_->OnTriggerEnter(*ragdoll.hips);
  EXPECT_EQ(wins_, 1);
  EXPECT_EQ(platform_->carVolumeWin.get(), volume_);
  EXPECT_EQ(platform_->contactRigidbody.get(), ragdoll.hips->attachedRigidbody());
  EXPECT_EQ(volume_->contactPosition, Vector3(2, 3, 0));
}

TEST_F(FinishVolumeTest, PredictedLandingWinsOnlyWhenTheCarComesDownOnTheDeck) {
  volume_->predictCollider = deck_;
  // Coming down on the deck: a win, the contact on the deck's top, after about the fall time.
  Dravo_CarController* lander = Car(false, {-5, 3, 0});
  lander->rigid->SetIsKinematic(false);
  lander->rigid->SetDrag(0);
  lander->rigid->SetVelocity(Vector3(6, 0, 0));
  volume_->OnTriggerEnter(Body(lander));
  EXPECT_EQ(wins_, 1);
  EXPECT_NEAR(volume_->contactPosition.y, 0, 1e-3f);
  const float fall = std::sqrt(2 * 3 / 9.81f);
  EXPECT_NEAR(volume_->contactTime, fall, 0.05f);
  // Within the last step's travel of the straight flight.
  EXPECT_NEAR(volume_->contactPosition.x, -5 + 6 * volume_->contactTime, 0.15f);

  // Flying off the deck's side: no win, and the failed prediction's marks.
  Dravo_CarController* overshoot = Car(false, {10, 3, 0});
  overshoot->rigid->SetIsKinematic(false);
  overshoot->rigid->SetVelocity(Vector3(40, 0, 0));
  Hub::OnWin.Clear();
  wins_ = 0;
  Hub::OnWin.Add([this] { ++wins_; });
  volume_->OnTriggerEnter(Body(overshoot));
  EXPECT_EQ(wins_, 0);
  EXPECT_EQ(volume_->contactPosition, Vector3(0));
  EXPECT_FLOAT_EQ(volume_->contactTime, -1);
  EXPECT_EQ(platform_->contactRigidbody.get(), overshoot->rigid.get());
}

TEST_F(FinishVolumeTest, PredictionCastsOnlyFromTheStepAfterCrossingTheGate) {
  // Falling at 10 m/s from just over the gate (4 m above the volume): the first 0.02 s step
  // crosses the gate to 3.85 m without casting. A slab wholly inside that step is missed; one
  // reached in the next step is hit there.
  struct Case {
    float slabTop;
    bool hit;
    int steps;
  };
  const Case cases[] = {{3.9f, false, 0}, {3.8f, true, 2}, {0.0f, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slabTop);
    deck_->SetCenter(Vector3(0, c.slabTop - 0.02f, 0));
    deck_->SetSize(Vector3(kDeckSize, 0.04f, kDeckSize));
    volume_->predictCollider = deck_;
    engine::Rigidbody* body = Flying(Vector3(0, 4.05f, 0), Vector3(0, -10, 0));
    Vector3 at(9);
    float time = 9;
    EXPECT_EQ(volume_->PredictDropPosition(*body, at, time, CarVolumeWin::kPredictSeconds), c.hit);
    if (c.hit) {
      EXPECT_NEAR(at.y, c.slabTop, 1e-3f);
      if (c.steps) {
        EXPECT_NEAR(time, c.steps * 0.02f, 1e-4f);
      }
    } else {
      EXPECT_EQ(at, Vector3(0));
      EXPECT_FLOAT_EQ(time, -1);
    }
  }
}

TEST_F(FinishVolumeTest, PredictionFailsAtOnceForNegativeTimeAndDragShortensTheFlight) {
  volume_->predictCollider = deck_;
  Vector3 at(9);
  float time = 9;
  engine::Rigidbody* body = Flying(Vector3(-12, 3, 0), Vector3(8, 0, 0));
  EXPECT_FALSE(volume_->PredictDropPosition(*body, at, time, -0.1f));
  EXPECT_EQ(at, Vector3(0));
  EXPECT_FLOAT_EQ(time, -1);

  ASSERT_TRUE(volume_->PredictDropPosition(*body, at, time, 2));
  const float free = at.x;
  engine::Rigidbody* dragged = Flying(Vector3(-12, 3, 0), Vector3(8, 0, 0), 2);
  ASSERT_TRUE(volume_->PredictDropPosition(*dragged, at, time, 2));
  EXPECT_LT(at.x, free - 1);
}

TEST_F(FinishVolumeTest, WinCameraStandsBesideTheLandingOrIsPulledTowardsThePlatform) {
  struct Case {
    const char* name;
    Vector3 platform, contact, velocity, want;
  };
  const Case cases[] = {
      // Ahead of the landing along its course, on the side away from the centre.
      {"near", {0, 0, 0}, {5, 1, 0}, {0, -3, 10}, {11, 4, 6}},
      {"near, other side", {0, 0, 0}, {-5, 1, 0}, {0, -3, 10}, {-11, 4, 6}},
      // More than 28 m out: 6 m from the landing towards the centre.
      {"far", {0, 0, 0}, {25, 0, 0}, {0, 0, 10}, {19, 4, 0}},
      // No horizontal speed: over the landing point; heights follow the platform.
      {"still", {0, 10, 0}, {3, 10, 0}, {0, -5, 0}, {3, 14, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_->transform()->SetPosition(c.platform);
    volume_->contactPosition = c.contact;
    engine::Rigidbody* body = Flying(c.contact, c.velocity);
    platform_->carVolumeWin = volume_;
    platform_->contactRigidbody = body;
    const Vector3 got = platform_->GetCameraViewPosition();
    EXPECT_NEAR(engine::Vec3::Distance(got, c.want), 0, 1e-3f)
        << got.x << ", " << got.y << ", " << got.z;
  }
  // Before any landing: above the platform's centre.
  platform_->carVolumeWin = nullptr;
  platform_->contactRigidbody = nullptr;
  platform_->transform()->SetPosition(Vector3(2, 1, 3));
  EXPECT_EQ(platform_->GetCameraViewPosition(), Vector3(2, 5, 3));
}

TEST_F(VolumeTest, RampCompletionWinsForAnyCarAndWatchesTheLastOne) {
  int wins = 0;
  Hub::OnWin.Add([&] { ++wins; });
  auto* trigger = engine::GameObject::Create("Complete")->AddComponent<RampModeCompleteTrigger>();
  Dravo_CarController* ai = Car(true);
  Dravo_CarController* player = Car(false, {10, 200, 0});
  const Ragdoll ragdoll = CharacterRagdoll();
  trigger->OnTriggerEnter(Loose(""));
  trigger->OnTriggerEnter(Loose(kMuscleTag));
  trigger->OnTriggerEnter(*ragdoll.hand);
  EXPECT_EQ(wins, 0);
  EXPECT_FALSE(trigger->lookAtTarget);
  trigger->OnTriggerEnter(*ragdoll.hips);
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(trigger->lookAtTarget.get(), ragdoll.hips->attachedRigidbody());
  trigger->OnTriggerEnter(Body(ai));
  EXPECT_EQ(trigger->lookAtTarget.get(), ai->rigid.get());
  // No latch of its own: the hub decides; once the mode latches the win, later cars are only
  // watched.
  trigger->OnTriggerEnter(Body(player));
  EXPECT_EQ(wins, 3);
  Hub::win = true;
  trigger->OnTriggerEnter(Body(ai));
  EXPECT_EQ(wins, 3);
  EXPECT_EQ(trigger->lookAtTarget.get(), ai->rigid.get());
}

}  // namespace
}  // namespace tervane::testing
