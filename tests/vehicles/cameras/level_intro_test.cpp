// The level intro on the simulated clock: its shots in order with their eases, durations and end
// delays, the fade and zoom to the final pose, the callback, the skip button and the zoom point
// over the start.
#include "vehicles/cameras/level_intro.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/render/camera.h"
#include "ui/in_level/track_intro_ui_controller.h"
#include "ui/in_level/track_transition_ui_controller.h"
#include "vehicles/cameras/level_intro_camera_point.h"

namespace tervane::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

Quaternion Yaw(float degrees) { return engine::Quat::Euler(0, degrees, 0); }

class LevelIntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Init();
    camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    engine::GameObject* go = engine::GameObject::Create("LevelIntro");
    intro = go->AddComponent<LevelIntro>();
    engine::GameObject::Create("Preview", go->transform());
    ui = engine::GameObject::Create("IntroUI")->AddComponent<TrackIntroUIController>();
    ui->gameObject()->SetActive(false);
    fade = engine::GameObject::Create("Fade")->AddComponent<TrackTransitionUIController>();
    intro->target = camera;
    intro->introUI = ui;
    intro->transitionUI = fade;
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  LevelIntroCameraPoint* AddShot(const Vector3& from, const Quaternion& fromRotation,
                                 const Vector3& to, const Quaternion& toRotation, float translate,
                                 float rotate, float delay) {
    engine::GameObject* go = engine::GameObject::Create("Shot", intro->transform());
    go->transform()->SetPositionAndRotation(from, fromRotation);
    engine::GameObject::Create("End", go->transform())
        ->transform()
        ->SetPositionAndRotation(to, toRotation);
    auto* shot = go->AddComponent<LevelIntroCameraPoint>();
    shot->translateDuration = translate;
    shot->rotateDuration = rotate;
    shot->endDelayTime = delay;
    return shot;
  }
  LevelIntroCameraZoomPoint* AddZoom(const Vector3& at, float seconds) {
    engine::GameObject* go = engine::GameObject::Create("Zoom", intro->transform());
    go->transform()->SetPosition(at);
    auto* zoom = go->AddComponent<LevelIntroCameraZoomPoint>();
    zoom->translateDuration = seconds;
    zoom->rotateDuration = seconds;
    return zoom;
  }
  void Play() {
    intro->Play(kFinal, Yaw(45), [this] { ++completions; });
    elapsed_ = 0;
  }
  // Runs frames until `seconds` have passed since Play.
  void RunTo(float seconds) {
    while (elapsed_ + 1e-4f < seconds) {
      engine::Engine::Frame();
      elapsed_ += 1.0f / 60;
    }
  }
  engine::Transform* eye() const { return camera->transform(); }

  const Vector3 kFinal{50, 2, 50};
  engine::Camera* camera = nullptr;
  LevelIntro* intro = nullptr;
  TrackIntroUIController* ui = nullptr;
  TrackTransitionUIController* fade = nullptr;
  int completions = 0;

 private:
  float elapsed_ = 0;
};

// Shot A moves 1 s and turns 2 s, then waits 0.5 s; shot B moves 2 s and turns 1 s; the fade
// takes 0.3 s in, 0.1 s dark, 0.3 s out; the zoom takes 1 s.
TEST_F(LevelIntroTest, PlaysTheShotsInOrderThenFadesZoomsAndCallsBack) {
  AddShot({0, 10, 0}, Yaw(0), {20, 10, 0}, Yaw(90), 1, 2, 0.5f);
  LevelIntroCameraPoint* b = AddShot({100, 5, 100}, Yaw(180), {100, 5, 140}, Yaw(180), 2, 1, 0);
  AddZoom({0, 30, 0}, 1);
  Play();
  EXPECT_TRUE(ui->gameObject()->activeSelf());
  EXPECT_TRUE(intro->IsPlaying());

  // In-out cubic is half way at half time.
  RunTo(0.5f);
  EXPECT_NEAR(eye()->position().x, 10, 1e-3f);
  RunTo(1.5f);
  EXPECT_NEAR(eye()->position().x, 20, 1e-4f);
  // Three quarters into the turn: 1 - (2 - 2 x 0.75)^3 / 2 = 0.9375 of 90 degrees.
  EXPECT_NEAR(engine::Quat::EulerAngles(eye()->rotation()).y, 84.375f, 0.05f);
  EXPECT_FALSE(b->isCompleted);
  // A's turn ends at 2 s, its delay at 2.5 s: then B starts from its own pose.
  RunTo(2.4f);
  EXPECT_NEAR(eye()->position().x, 20, 1e-4f);
  RunTo(2.55f);
  EXPECT_NEAR(engine::Vec3::Distance(eye()->position(), Vector3(100, 5, 100)), 0, 0.1f);
  RunTo(3.5f);
  EXPECT_NEAR(eye()->position().z, 120, 1.5f);
  EXPECT_FALSE(fade->fadeInCompleted);
  EXPECT_TRUE(ui->gameObject()->activeSelf());

  // B ends at 4.5 s: the overlay goes and the screen darkens; under the dark the camera jumps
  // to the zoom point and flies to the final pose.
  RunTo(4.6f);
  EXPECT_TRUE(b->isCompleted);
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  EXPECT_FALSE(fade->fadeInCompleted);
  RunTo(4.95f);
  EXPECT_TRUE(fade->fadeInCompleted);
  EXPECT_LT(engine::Vec3::Distance(eye()->position(), Vector3(0, 30, 0)), 5);
  RunTo(5.5f);
  EXPECT_EQ(completions, 0);
  RunTo(5.9f);
  EXPECT_TRUE(fade->fadeOutCompleted);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(intro->IsPlaying());
  // Play begins with the camera handed back at the origin, unturned.
  EXPECT_EQ(eye()->position(), Vector3(0));
  EXPECT_NEAR(engine::Quat::Angle(eye()->rotation(), Quaternion(1, 0, 0, 0)), 0, 1e-3f);
  RunTo(8);
  EXPECT_EQ(completions, 1);
}

TEST_F(LevelIntroTest, TheZoomEndsOnTheFinalPose) {
  AddZoom({0, 30, 0}, 1);
  Vector3 last(0);
  Quaternion lastRotation;
  intro->Play(kFinal, Yaw(45), [&] { ++completions; });
  // The callback sees the camera already handed back; the frame before, it was on the pose.
  for (int i = 0; i < 120 && completions == 0; ++i) {
    last = eye()->position();
    lastRotation = eye()->rotation();
    engine::Engine::Frame();
  }
  ASSERT_EQ(completions, 1);
  EXPECT_LT(engine::Vec3::Distance(last, kFinal), 1e-3f);
  EXPECT_LT(engine::Quat::Angle(lastRotation, Yaw(45)), 0.1f);
}

TEST_F(LevelIntroTest, WithoutShotsItGoesStraightToTheFadeAndZoom) {
  AddZoom({0, 30, 0}, 1);
  Play();
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  RunTo(0.35f);
  EXPECT_TRUE(fade->fadeInCompleted);
  RunTo(1.45f);
  EXPECT_EQ(completions, 1);
}

TEST_F(LevelIntroTest, AShotWithoutAnEndPoseCompletesAtOnce) {
  engine::GameObject* bare = engine::GameObject::Create("Bare Shot", intro->transform());
  bare->AddComponent<LevelIntroCameraPoint>()->endDelayTime = 0.2f;
  AddZoom({0, 30, 0}, 1);
  Play();
  EXPECT_FALSE(fade->fadeInCompleted);
  RunTo(0.6f);
  EXPECT_TRUE(fade->fadeInCompleted);
  RunTo(1.7f);
  EXPECT_EQ(completions, 1);
}

TEST_F(LevelIntroTest, SkipStopsTheShotWhereItIsAndGoesOnToTheZoomOnce) {
  AddShot({0, 10, 0}, Yaw(0), {20, 10, 0}, Yaw(0), 1, 1, 0.5f);
  AddShot({100, 5, 100}, Yaw(0), {100, 5, 140}, Yaw(0), 1, 1, 0.5f);
  AddZoom({0, 30, 0}, 1);
  Play();
  RunTo(0.5f);
  ui->Skip();  // the overlay's button
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  RunTo(0.75f);
  // Held where it was while the screen darkens.
  EXPECT_NEAR(eye()->position().x, 10, 1e-3f);
  intro->Skip();
  bool sawSecondShot = false;
  for (int i = 0; i < 180; ++i) {
    engine::Engine::Frame();
    sawSecondShot |= engine::Vec3::Distance(eye()->position(), Vector3(100, 5, 100)) < 20;
  }
  EXPECT_FALSE(sawSecondShot);
  EXPECT_EQ(completions, 1);
  intro->Skip();
  engine::Engine::RunFrames(60);
  EXPECT_EQ(completions, 1);
}

TEST_F(LevelIntroTest, TheZoomPointStandsOverTheAnchorFacingBack) {
  AddShot({0, 10, 0}, Yaw(0), {20, 10, 0}, Yaw(0), 1, 1, 0.5f);
  LevelIntroCameraZoomPoint* zoom = AddZoom({0, 0, 0}, 1);
  engine::GameObject* anchor = engine::GameObject::Create("Spawn Layout");
  anchor->transform()->SetPositionAndRotation({10, 1, -5}, Yaw(30));
  intro->FixZoomPosition(anchor->transform());
  EXPECT_LT(engine::Vec3::Distance(zoom->transform()->position(), Vector3(10, 6, -5)), 1e-4f);
  EXPECT_LT(engine::Quat::Angle(zoom->transform()->rotation(), Yaw(210)), 0.01f);
}

}  // namespace
}  // namespace tervane::testing
