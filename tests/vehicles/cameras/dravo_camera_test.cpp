// The chase camera against poses worked out by hand on the simulated clock: the chase pose, the
// speed-dependent damping, the automatic pitch, the finger look and its spring-back, the
// under-water view, the blends, the wind streaks and the landing spring.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui_factory.h"
#include "tests/vehicles/cameras/camera_fixture.h"
#include "vehicles/cameras/camera_handle_manager.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(ChaseCameraTest, StandsBehindAndAboveTheCarLookingAtItAndRegistersItself) {
  car->transform()->SetPosition(Vector3(10, 2, -4));
  Frames(1);
  engine::Transform* eye = chase->GetCameraTransform();
  ASSERT_NE(eye, nullptr);
  ExpectNear(eye->position(), Vector3(10, 2 + 3.25f, -4 - 6.25f));
  ExpectNear(eye->forward(), engine::Vec3::Normalize(Vector3(0, -3.25f, 6.25f)));
  EXPECT_EQ(CameraHandleManager::dravoCamera.get(), chase);
  EXPECT_EQ(CameraHandleManager::camera->transform(), eye);
}

TEST_F(ChaseCameraTest, AStandingCarLeavesTheChaseDirectionAlone) {
  Drive(Vector3(1.9f, 0, 0));  // 1.9 m/s: under the chase speed
  Frames(60);
  EXPECT_NEAR(RigYaw(), 0, 1e-3f);
  EXPECT_NEAR(chase->GetSpeedLookPitch(), 0, 1e-6f);
}

// The heading closes the share c = 1 - exp(-dt x 3 x k) of what is left each frame, k rising
// from 1 at 3 m/s to 3 at 95 m/s and beyond.
TEST_F(ChaseCameraTest, TheHeadingTrailsTheTravelWithSpeedDependentDamping) {
  for (float s : {3.0f, 49.0f, 95.0f, 140.0f}) {
    SCOPED_TRACE(s);
    chase->Blend(Vector3(0, 0, 1));
    Drive(Vector3(s, 0, 0));
    Frames(1);
    const float left = 90 - RigYaw();
    EXPECT_NEAR(left, 90 * (1 - Share(s)), 0.05f);
    Frames(20);
    EXPECT_NEAR(90 - RigYaw(), left * std::pow(1 - Share(s), 20.0f), 0.05f);
  }
}

// The pitch goal is 15 x (0.5 x clamp01((s - 5) / 35) + climb), the climb counted three times
// when the travel rises and once when it falls; it is reached at clamp01(5 dt) per frame.
TEST_F(ChaseCameraTest, TheAutomaticPitchFollowsSpeedClimbAndFall) {
  struct Case {
    const char* name;
    Vector3 velocity;
    bool grounded;
    float goal;
  };
  const float y = 1 / std::sqrt(5.0f);  // travel along (0, 1, 2) or (0, -1, 2)
  const Case cases[] = {
      {"slow", {0, 0, 10}, false, 15 * 0.5f * 5 / 35},
      {"fast", {0, 0, 60}, false, 15 * 0.5f},
      {"climb", engine::Vec3::Normalize(Vector3(0, 1, 2)) * 20.0f, false,
       15 * (0.5f * 15 / 35 + 3 * y)},
      {"fall", engine::Vec3::Normalize(Vector3(0, -1, 2)) * 20.0f, false,
       15 * (0.5f * 15 / 35 + y)},
      {"grounded normal", {0, 0, 60}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chase->ResetState();
    chase->ApplyGroundedNormal(c.grounded);
    chase->Blend(Vector3(0, 0, 1));
    Drive(c.velocity);
    Frames(30);
    const float share = 5 * kDt;
    EXPECT_NEAR(chase->GetSpeedLookPitch(), c.goal * (1 - std::pow(1 - share, 30.0f)), 1e-3f);
    if (!c.grounded) {
      // The chase direction itself never rises: the climb shows only through the pitch.
      EXPECT_LE(chase->currentForward.y, -0.0001f * 0.5f);
      EXPECT_GE(chase->currentForward.y, -0.75f);
    }
  }
}

TEST_F(ChaseCameraTest, TheRigLooksUpByThePitchAboutItsOwnSideAxis) {
  Drive(Vector3(0, 0, 60));
  Frames(45);
  // currentForward stays level (its y is at most 0.0001 below), so the rig's elevation is the
  // pitch.
  EXPECT_NEAR(RigPitch(), chase->GetSpeedLookPitch(), 0.02f);
  EXPECT_GT(RigPitch(), 3);
}

class FingerLookTest : public ChaseCameraTest {
 protected:
  // A finger that comes down at `from` and moves to `to` over the next frame.
  static void Drag(int finger, engine::Vector2 from, engine::Vector2 to) {
    engine::Input::PushTouch(finger, engine::TouchPhase::Began, from);
    Frames(1);
    engine::Input::PushTouch(finger, engine::TouchPhase::Moved, to);
    Frames(1);
  }
  static void Lift(int finger, engine::Vector2 at) {
    engine::Input::PushTouch(finger, engine::TouchPhase::Ended, at);
    Frames(1);
  }
};

// A move of (dx, dy) pixels in a frame turns the yaw by dt dx 10 and the pitch by -dt dy 10.
TEST_F(FingerLookTest, ADragTurnsTheViewAndHoldsWhileTheCarStands) {
  Drag(3, {100, 100}, {130, 70});
  EXPECT_NEAR(chase->GetAddedLookYaw(), kDt * 30 * 10, 1e-4f);
  EXPECT_NEAR(chase->GetAddedLookPitch(), kDt * 30 * 10, 1e-4f);
  // Yaw turns the rig about world up; the pitch offset lowers its forward.
  EXPECT_NEAR(RigYaw(), 5, 1e-2f);
  EXPECT_NEAR(RigPitch(), -5, 1e-2f);
  Lift(3, {130, 70});
  Frames(60);
  // No new chase direction from a standing car, so no spring-back either.
  EXPECT_NEAR(chase->GetAddedLookYaw(), 5, 1e-4f);
}

TEST_F(FingerLookTest, OnceLiftedTheViewSpringsBackWhileTheCarDrives) {
  Drag(0, {100, 100}, {160, 100});
  const float yaw = chase->GetAddedLookYaw();
  Drive(Vector3(0, 0, 20));
  // A finger still down holds the offsets.
  Frames(10);
  EXPECT_NEAR(chase->GetAddedLookYaw(), yaw, 1e-4f);
  Lift(0, {160, 100});
  const float lifted = chase->GetAddedLookYaw();
  EXPECT_NEAR(lifted, yaw * (1 - Share(20)), 1e-3f);
  Frames(30);
  EXPECT_NEAR(chase->GetAddedLookYaw(), lifted * std::pow(1 - Share(20), 30.0f), 1e-3f);
}

TEST_F(FingerLookTest, ThePitchIsHeldInTheRangeAboveOrUnderWater) {
  chase->onAirClampPitch = {-10, 12};
  chase->underWaterClampPitch = {-30, 40};
  Drag(1, {100, 600}, {100, 0});  // 600 px down: +100 degrees asked
  EXPECT_FLOAT_EQ(chase->GetAddedLookPitch(), 12);
  chase->TriggerUnderWater(true);
  engine::Input::PushTouch(1, engine::TouchPhase::Moved, {100, -600});
  Frames(1);
  EXPECT_FLOAT_EQ(chase->GetAddedLookPitch(), 40);
  engine::Input::PushTouch(1, engine::TouchPhase::Moved, {100, 3000});
  Frames(1);
  EXPECT_FLOAT_EQ(chase->GetAddedLookPitch(), -30);
}

TEST_F(FingerLookTest, AFingerThatStartsOnTheInterfaceNeverTurnsTheView) {
  engine::Canvas* canvas = engine::ui::CreateCanvas("Overlay");
  engine::Image* button =
      engine::ui::CreateImage(canvas->transform(), "Button", engine::Color::white(), {400, 400});
  (void)button;
  const engine::Vector2 centre(engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f);
  Drag(2, centre, centre + engine::Vector2(80, 40));
  EXPECT_EQ(chase->GetAddedLookYaw(), 0);
  EXPECT_EQ(chase->GetAddedLookPitch(), 0);
  // The same drag beside the button turns it.
  Lift(2, centre);
  Drag(2, {5, 5}, {85, 5});
  EXPECT_GT(chase->GetAddedLookYaw(), 0);
}

// The platform never ends a cancelled finger (focus lost, a system gesture): it is not used, and
// it is forgotten, so the view recentres again.
TEST_F(FingerLookTest, ACancelledFingerIsNotUsedAndLetsTheViewRecentre) {
  Drag(4, {100, 100}, {130, 100});
  const float yaw = chase->GetAddedLookYaw();
  engine::Input::PushTouch(4, engine::TouchPhase::Canceled, {400, 100});
  Frames(1);
  EXPECT_NEAR(chase->GetAddedLookYaw(), yaw, 1e-4f);
  Drive(Vector3(0, 0, 20));
  Frames(20);
  EXPECT_NEAR(chase->GetAddedLookYaw(), yaw * std::pow(1 - Share(20), 20.0f), 1e-3f);
}

TEST_F(ChaseCameraTest, UnderWaterTheRigLooksAcrossTheCarFromItsLeft) {
  chase->TriggerUnderWater(true);
  EXPECT_FALSE(chase->IsOnAir());
  Drive(Vector3(0, 0, 0.5f));
  Frames(1);
  // Right (1, 0, 0) minus the velocity, lifted by 0.5 (the height is then held below level).
  const Vector3 across = engine::Vec3::Normalize(Vector3(1, 0.5f, -0.5f));
  EXPECT_NEAR(chase->GetTargetForward().x, across.x, 1e-4f);
  EXPECT_NEAR(chase->GetTargetForward().z, across.z, 1e-4f);
  chase->ResetState();
  EXPECT_TRUE(chase->IsOnAir());
}

TEST_F(ChaseCameraTest, BlendHandsOverFromWhereThePivotIsToTheChasePose) {
  engine::Transform* pivot = chase->cameraPivotTransform.get();
  const Vector3 end(0, 3.25f, -6.25f);
  Frames(1);
  pivot->SetPosition(Vector3(8, 1.5f, 0));
  pivot->SetRotation(engine::Quat::LookRotation(Vector3(-1, 0, 0)));
  chase->Blend(1.5f);
  // The rig turned to the pivot's level heading, the pivot kept its world pose.
  ExpectNear(chase->currentForward, Vector3(-1, 0, 0));
  ExpectNear(pivot->position(), Vector3(8, 1.5f, 0));
  Frames(90);
  ExpectNear(pivot->localPosition(), end);
  ExpectNear(pivot->forward(),
             chase->transform()->TransformDirection(-end / engine::Vec3::Magnitude(end)));

  pivot->SetLocalPosition(Vector3(0, 9, 0));
  chase->Blend(0);
  ExpectNear(pivot->localPosition(), end);
}

TEST_F(ChaseCameraTest, CameraPlacementOperationsMoveThePivot) {
  chase->SetCameraPosition(1, 2, 5);
  engine::Transform* pivot = chase->cameraPivotTransform.get();
  ExpectNear(pivot->localPosition(), Vector3(1, 2, -5));
  ExpectNear(pivot->localRotation() * Vector3(0, 0, 1),
             engine::Vec3::Normalize(Vector3(-1, -2, 5)));
  const engine::Quaternion turned = pivot->localRotation();
  chase->SetDistance(8);
  chase->SetHeight(4);
  chase->SetSide(-1);
  ExpectNear(pivot->localPosition(), Vector3(-1, 4, -8));
  EXPECT_NEAR(engine::Quat::Angle(pivot->localRotation(), turned), 0, 1e-3f);
  chase->ResetState(6.25f, 0, 3.25f);
  ExpectNear(pivot->localPosition(), Vector3(0, 3.25f, -6.25f));
}

TEST_F(ChaseCameraTest, GroundedNormalModeLowersThePivotWithTheGroundAndRestoresIt) {
  chase->ApplyGroundedNormal(true);
  car->groundedNormal = engine::Vec3::Normalize(Vector3(0, 1, 1));
  Drive(Vector3(0, 0, 20));
  Frames(240);
  engine::Transform* pivot = chase->cameraPivotTransform.get();
  EXPECT_NEAR(pivot->localPosition().y, 3.25f * std::sqrt(0.5f), 0.01f);
  chase->ApplyGroundedNormal(false);
  EXPECT_FALSE(chase->IsGroundedNormalApplied());
  ExpectNear(pivot->localPosition(), Vector3(0, 3.25f, -6.25f));
}

TEST_F(ChaseCameraTest, ThePitchScaleTweensOrSnaps) {
  chase->TweenPitch(5);
  Frames(60);
  EXPECT_GT(chase->maxTargetSpeedLookPitch, 5);
  EXPECT_LT(chase->maxTargetSpeedLookPitch, 15);
  chase->SetMaxTargetLookPitch(30);
  Frames(120);
  // The running tween was killed, so the snapped value stays.
  EXPECT_EQ(chase->maxTargetSpeedLookPitch, 30);
}

// The streaks emit one particle a frame while the camera moves 0.5 m or more a frame, above
// 12 m/s and above water only.
TEST_F(ChaseCameraTest, WindStreaksShowOnlyFastAndAboveWater) {
  struct Case {
    const char* name;
    float speed;
    bool underWater;
    bool playing;
    bool emits;
  };
  const Case cases[] = {
      {"fast", 40, false, true, true},       // 0.67 m a frame
      {"moderate", 20, false, true, false},  // streaks on, but 0.33 m a frame emits none
      {"slow", 11.9f, false, false, false},
      {"under water", 40, true, false, false},
  };
  engine::ParticleSystem* wind = chase->windParticleSystem.get();
  ASSERT_NE(wind, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chase->TriggerUnderWater(c.underWater);
    Drive(Vector3(0, 0, c.speed));
    Frames(2);  // the change of speed itself may streak once
    wind->Clear();
    Frames(10);
    EXPECT_EQ(chase->IsWindPlaying(), c.playing);
    EXPECT_EQ(wind->particleCount() > 0, c.emits);
    if (c.playing) {
      ExpectNear(wind->transform()->position(), car->transform()->position() + Vector3(0, 0, 15),
                 0.8f);
    }
  }
}

// A spring curve that starts at 0 divides the dip by zero: the step is skipped and the camera
// keeps a finite height; with a curve that is not 0 there the dip is played.
TEST_F(ChaseCameraTest, ALandingSpringNeverGivesTheCameraANonFiniteHeight) {
  struct Case {
    const char* name;
    engine::AnimationCurve curve;
    float fall;
    bool dips;
  };
  const Case cases[] = {
      {"zero curve, falling (infinite)", engine::AnimationCurve::Constant(0, 1, 0), -5, false},
      {"zero curve, still (undefined)", engine::AnimationCurve::Constant(0, 1, 0), 0, false},
      {"spring curve, falling", engine::AnimationCurve({{0, 0.5f}, {0.3f, 1}, {1, 1}}), -5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Transform* eye = chase->GetCameraTransform();
    eye->SetLocalPosition(Vector3(0));
    chase->shakeSpringCurve = c.curve;
    car->rigid->SetVelocity(Vector3(0, c.fall, 0));
    chase->PlayShakeSpring();
    Frames(30);
    EXPECT_TRUE(std::isfinite(eye->localPosition().y));
    // About 0.6 x 0.1 m (the fall of one step) / 0.5 (the curve's start), against the fall.
    if (c.dips) {
      EXPECT_GT(eye->localPosition().y, 0.06f);
      EXPECT_LT(eye->localPosition().y, 0.13f);
    } else {
      EXPECT_EQ(eye->localPosition().y, 0);
    }
  }
}

}  // namespace
}  // namespace tervane::testing
