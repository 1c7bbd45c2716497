// The on-foot camera: one finger drags the view (never one that starts on the UI), the pitch keeps
// to its range above and under water, obstacles pull the camera in, and Blend aims it.
#include "vehicles/cameras/tps_camera.h"

#include <gtest/gtest.h>

#include "content/cameras/tps_camera_rig.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_factory.h"
#include "vehicles/cameras/camera_handle_manager.h"
#include "vehicles/cameras/tps_camera_ragdoll.h"

namespace tervane::testing {
namespace {

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60;
// Degrees per pixel per second of frame time.
constexpr float kLookRate = 20;

class TPSCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    target = engine::GameObject::Create("Look Target")->transform();
    target->SetPosition(Vector3(2, 1.5f, 3));
    camera = content::CreateTPSCamera(target);
    camera->Blend(Vector3(0, 0, 1), 0);
    engine::Engine::Frame();
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  static void Touch(int finger, TouchPhase phase, Vector2 at) {
    engine::Input::PushTouch(finger, phase, at);
    engine::Engine::Frame();
  }
  // Drags finger from `from` by `by` pixels in one move, then lifts it.
  static void Drag(int finger, Vector2 from, Vector2 by) {
    Touch(finger, TouchPhase::Began, from);
    Touch(finger, TouchPhase::Moved, from + by);
    Touch(finger, TouchPhase::Ended, from + by);
  }
  Vector3 EyeLocal() const { return camera->cameraTransform->localPosition(); }
  Vector3 WantedEyeLocal() const { return {camera->side, camera->height, -camera->distance}; }

  engine::Transform* target = nullptr;
  TPSCamera* camera = nullptr;
};

TEST_F(TPSCameraTest, TheRigIsRegisteredAndSitsOnItsTarget) {
  EXPECT_EQ(CameraHandleManager::tpsCamera.get(), camera);
  ASSERT_TRUE(CameraHandleManager::camera);
  EXPECT_EQ(CameraHandleManager::camera->transform(), camera->cameraTransform.get());
  EXPECT_LT(engine::Vec3::Distance(camera->transform()->position(), target->position()), 1e-5f);
  EXPECT_LT(engine::Vec3::Distance(EyeLocal(), WantedEyeLocal()), 1e-5f);
  // The camera looks back at the pivot.
  const Vector3 toPivot = camera->transform()->position() - camera->cameraTransform->position();
  EXPECT_GT(engine::Vec3::Dot(camera->cameraTransform->forward(), engine::Vec3::Normalize(toPivot)),
            0.9999f);
  // The target moves: the pivot is on it again in the next frame.
  target->SetPosition(Vector3(-4, 1, 0));
  engine::Engine::Frame();
  EXPECT_LT(engine::Vec3::Distance(camera->transform()->position(), target->position()), 1e-5f);
}

TEST_F(TPSCameraTest, OneFingerTurnsTheViewAndLiftingEveryFingerForgetsIt) {
  Touch(3, TouchPhase::Began, {600, 300});
  EXPECT_EQ(camera->lookFinger(), 3);
  Touch(3, TouchPhase::Moved, {630, 290});
  EXPECT_NEAR(camera->lookYaw(), kLookRate * kFrame * 30, 1e-4f);
  EXPECT_NEAR(camera->lookPitch(), kLookRate * kFrame * 10, 1e-4f) << "dragging down looks down";
  EXPECT_NEAR(engine::Mathf::DeltaAngle(camera->transform()->eulerAngles().y, camera->lookYaw()), 0,
              1e-3f);

  // A second finger that came down later does not look while the first one does.
  Touch(4, TouchPhase::Began, {900, 300});
  EXPECT_EQ(camera->lookFinger(), 4) << "a new finger takes the look over";
  const float yaw = camera->lookYaw();
  Touch(3, TouchPhase::Moved, {700, 290});
  EXPECT_FLOAT_EQ(camera->lookYaw(), yaw);

  Touch(3, TouchPhase::Ended, {700, 290});
  Touch(4, TouchPhase::Ended, {900, 300});
  engine::Engine::Frame();
  EXPECT_EQ(camera->lookFinger(), TPSCamera::kNoLookFinger);
}

TEST_F(TPSCameraTest, AFingerThatStartsOnTheUINeverTurnsTheView) {
  engine::Canvas* canvas = engine::ui::CreateCanvas("HUD");
  engine::ui::CreateImage(canvas->transform(), "Button", engine::Color::white(), {300, 300});
  engine::Engine::Frame();
  const Vector2 centre(engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f);
  Drag(0, centre, {200, -120});
  EXPECT_FLOAT_EQ(camera->lookYaw(), 0);
  EXPECT_FLOAT_EQ(camera->lookPitch(), 0);
  // Beside the button the same drag turns it.
  Drag(0, {40, 40}, {200, -120});
  EXPECT_GT(camera->lookYaw(), 0);
}

TEST_F(TPSCameraTest, PitchKeepsToTheRangeAboveAndUnderWater) {
  struct Case {
    bool underWater;
    float dragY;  // pixels, one frame
    float want;
  };
  const Case cases[] = {
      {false, -1000, content::kTPSPitchOnAirMax},    {false, 1000, content::kTPSPitchOnAirMin},
      {true, 1000, content::kTPSPitchUnderWaterMin}, {true, -1000, content::kTPSPitchUnderWaterMax},
      {false, -30, kLookRate * kFrame * 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.underWater ? "under water" : "above water") << ", drag " << c.dragY);
    camera->Blend(Vector3(0, 0, 1), 0);
    camera->TriggerUnderWater(c.underWater);
    Drag(1, {600, 400}, {0, c.dragY});
    EXPECT_NEAR(camera->lookPitch(), c.want, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(camera->transform()->eulerAngles().x, c.want), 0, 1e-2f);
  }
  // Looking far down above water, then under it: the next frame snaps into the water's range.
  camera->TriggerUnderWater(false);
  Drag(1, {600, 400}, {0, -1000});
  ASSERT_NEAR(camera->lookPitch(), content::kTPSPitchOnAirMax, 1e-3f);
  camera->TriggerUnderWater(true);
  engine::Engine::Frame();
  EXPECT_NEAR(camera->lookPitch(), content::kTPSPitchUnderWaterMax, 1e-3f);
  camera->ResetState();
  EXPECT_TRUE(camera->onAir());
}

TEST_F(TPSCameraTest, AnObstacleBehindTheCharacterPullsTheCameraInFrontOfIt) {
  // A wall the wanted camera position lies inside.
  const Vector3 wanted = camera->cameraTransform->position();
  auto* wall = engine::GameObject::Create("Wall");
  wall->transform()->SetPosition(Vector3(wanted.x, wanted.y, wanted.z - 0.5f));
  wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(6, 6, 2));
  const float face = wanted.z + 0.5f;  // the wall's side towards the target
  engine::Engine::RunFrames(3);
  const Vector3 eye = camera->cameraTransform->position();
  const Vector3 from = target->position();
  const Vector3 dir = engine::Vec3::Normalize(wanted - from);
  const Vector3 hit = from + dir * ((face - from.z) / dir.z);
  EXPECT_LT(engine::Vec3::Distance(eye, hit - dir * 0.2f), 1e-3f)
      << "the obstacle offset in front of the wall";

  // The wall goes: the camera is back at its place once the trigger is left.
  wall->transform()->SetPosition(Vector3(50, 0, 50));
  engine::Engine::RunFrames(3);
  EXPECT_LT(engine::Vec3::Distance(camera->cameraTransform->position(), wanted), 1e-4f);
}

TEST_F(TPSCameraTest, BlendAimsAlongTheDirectionAnUpwardAimIncluded) {
  struct Case {
    Vector3 forward;
    float pitch, yaw;
  };
  const Case cases[] = {
      {{0, -0.5f, 1}, 26.565f, 0},
      {{1, 0, 0}, 0, 90},
      {{-1, -1, 0}, 45, 270},
      // A little upwards: a small negative pitch, not the steepest look down.
      {{0, 0.2f, -1}, -11.31f, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", "
                                      << c.forward.z << ")");
    camera->Blend(engine::Vec3::Normalize(c.forward), 0);
    engine::Engine::Frame();
    EXPECT_NEAR(camera->lookPitch(), c.pitch, 1e-2f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(camera->lookYaw(), c.yaw), 0, 1e-2f);
    EXPECT_LT(engine::Vec3::Distance(EyeLocal(), WantedEyeLocal()), 1e-4f);
    // The camera's own view points along the aim, give or take its offset from the pivot.
    EXPECT_GT(engine::Vec3::Dot(camera->transform()->forward(), engine::Vec3::Normalize(c.forward)),
              0.9999f);
  }
}

TEST_F(TPSCameraTest, ATimedBlendStartsWhereTheCameraWasAndEndsInPlace) {
  camera->Blend(Vector3(0, 0, 1), 0);
  engine::Engine::Frame();
  const Vector3 before = camera->cameraTransform->position();
  camera->Blend(Vector3(-1, 0, 0), 1.5f);
  EXPECT_LT(engine::Vec3::Distance(camera->cameraTransform->position(), before), 1e-4f)
      << "no jump at the start";
  engine::Engine::RunFrames(45);
  const Vector3 midway = camera->cameraTransform->localPosition();
  EXPECT_GT(engine::Vec3::Distance(midway, WantedEyeLocal()), 0.1f);
  // The height runs linearly, the horizontal part keeps the camera's distance from the pivot.
  EXPECT_NEAR(std::hypot(midway.x, midway.z), std::hypot(camera->side, camera->distance), 1e-3f);
  engine::Engine::RunFrames(60);
  EXPECT_LT(engine::Vec3::Distance(EyeLocal(), WantedEyeLocal()), 1e-4f);

  // Disabled mid-blend: the blend stops where it is.
  camera->Blend(Vector3(1, 0, 0), 1.5f);
  engine::Engine::RunFrames(20);
  camera->SetEnabled(false);
  const Vector3 stopped = EyeLocal();
  engine::Engine::RunFrames(90);
  EXPECT_EQ(EyeLocal(), stopped);
}

TEST_F(TPSCameraTest, ACameraWiredAfterCreationOrAimedWhileInactiveStillWorks) {
  // Wired in code after the component was added: the pull-in still keeps the wanted pose.
  auto* pivot = engine::GameObject::Create("Pivot");
  auto* late = pivot->AddComponent<TPSCamera>();
  auto* eye = engine::GameObject::Create("Eye", pivot->transform());
  auto* collision = eye->AddComponent<CameraCollision>();
  late->cameraTransform = eye->transform();
  late->SetCameraPosition(0.5f, 1, 4);
  EXPECT_EQ(collision->wantedLocalPosition(), Vector3(0.5f, 1, -4));

  // Aimed before it ever ran.
  auto* hidden = engine::GameObject::Create("Hidden");
  hidden->SetActive(false);
  auto* idle = hidden->AddComponent<TPSCamera>();
  idle->Blend(Vector3(1, 0, 0), 0);
  EXPECT_NEAR(idle->lookYaw(), 90, 1e-3f);
}

TEST_F(TPSCameraTest, TheRagdollCameraStandsBehindAndBesideItsTargetLookingAtIt) {
  auto* follow = engine::GameObject::Create("Ragdoll Camera")->AddComponent<TPSCameraRagdoll>();
  follow->target = target;
  follow->side = 1.5f;
  struct Case {
    float yaw;
    Vector3 want;  // camera position relative to the target
  };
  const Case cases[] = {{0, {1.5f, 0, -5}}, {90, {-5, 0, -1.5f}}, {180, {-1.5f, 0, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    target->SetRotation(engine::Quat::Euler(0, c.yaw, 0));
    engine::Engine::Frame();
    const Vector3 offset = follow->transform()->position() - target->position();
    EXPECT_LT(engine::Vec3::Distance(offset, c.want), 1e-4f);
    EXPECT_GT(engine::Vec3::Dot(follow->transform()->forward(), engine::Vec3::Normalize(-offset)),
              0.9999f);
  }
}

}  // namespace
}  // namespace tervane::testing
