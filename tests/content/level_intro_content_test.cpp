// Each level's intro as its template carries it, and the level autoplay that plays it first: the
// intro flies over while the car waits, the skip button cuts to the fade and zoom, and then the
// chase camera follows the car as it drives off.
#include <gtest/gtest.h>

#include <cmath>

#include "content/autoplay_overlay.h"
#include "content/intro_overlay.h"
#include "content/levels/level_autoplay.h"
#include "content/levels/level_content.h"
#include "content/register_content.h"
#include "content/vehicle_content.h"
#include "modes/track_data_manager.h"
#include "modes/track_level.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/math/vector_math.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/in_level/track_intro_ui_controller.h"
#include "vehicles/cameras/camera_handle_manager.h"
#include "vehicles/cameras/dravo_camera.h"
#include "vehicles/cameras/level_intro.h"
#include "vehicles/cameras/level_intro_camera_point.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::testing {
namespace {

class LevelIntroContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    content::RegisterLayers();
    content::RegisterVehicleContent();
    content::RegisterLevelContent();
  }
  void TearDown() override { engine::Engine::Shutdown(); }
};

TEST_F(LevelIntroContentTest, EveryLevelHasThreeOrFourShotsAndAZoomPointOnItsStart) {
  auto* catalogue = engine::Resources::Load<TrackDataManager>(TrackDataManager::kAssetName);
  ASSERT_NE(catalogue, nullptr);
  for (int level = 0; level < 6; ++level) {
    SCOPED_TRACE(level);
    TrackDataManager::LevelHandle handle;
    if (level < 3)
      catalogue->GetTrackLevel(level, handle);
    else
      catalogue->GetRampLevel(level - 3, handle);
    engine::Engine::RunUntil([&] { return handle.IsDone(); }, 60);
    engine::GameObject* root = handle.Result();
    ASSERT_NE(root, nullptr);
    auto* track = root->GetComponent<TrackLevel>();
    ASSERT_TRUE(track && track->startLanding);
    LevelIntro* intro = track->startLanding->levelIntro.get();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(track->levelIntro.get(), intro);
    // Waiting for its mode to play it.
    EXPECT_FALSE(intro->gameObject()->activeSelf());
    engine::Transform* t = intro->transform();
    const int shots = t->childCount() - 2;
    EXPECT_GE(shots, 3);
    EXPECT_LE(shots, 4);
    EXPECT_EQ(t->GetChild(0)->gameObject()->GetComponent<LevelIntroCameraPoint>(), nullptr);
    for (int i = 1; i <= shots; ++i) {
      engine::Transform* shot = t->GetChild(i);
      ASSERT_NE(shot->gameObject()->GetComponent<LevelIntroCameraPoint>(), nullptr);
      ASSERT_EQ(shot->childCount(), 1);
      // A move worth watching, above the ground, that does not turn the view over.
      const engine::Vector3 from = shot->position(), to = shot->GetChild(0)->position();
      EXPECT_GT(engine::Vec3::Distance(from, to), 5);
      EXPECT_GT(std::min(from.y, to.y), -5);
      EXPECT_LT(engine::Vec3::Angle(shot->forward(), shot->GetChild(0)->forward()), 90);
    }
    EXPECT_NE(
        t->GetChild(t->childCount() - 1)->gameObject()->GetComponent<LevelIntroCameraZoomPoint>(),
        nullptr);
  }
}

// The session `--level track:0` starts: the intro first, skipped from its button.
TEST_F(LevelIntroContentTest, TheLevelAutoplayPlaysTheIntroFirstAndSkipCutsToTheChase) {
  engine::GameObject* boot = engine::GameObject::Create("Boot");
  boot->AddComponent<content::AutoplayOverlay>();
  auto* autoplay = boot->AddComponent<content::LevelAutoplay>();
  autoplay->kind = content::LevelKind::Track;
  autoplay->index = 0;
  ASSERT_TRUE(engine::Engine::RunUntil(
      [] { return engine::FindObjectOfType<LevelIntro>() != nullptr; }, 300));
  LevelIntro* intro = engine::FindObjectOfType<LevelIntro>();
  EXPECT_TRUE(intro->IsPlaying());
  TrackIntroUIController* ui = intro->introUI.get();
  ASSERT_NE(ui, nullptr);
  auto* car = engine::FindObjectOfType<Dravo_CarController>();
  DravoCamera* chase = CameraHandleManager::dravoCamera.get();
  ASSERT_TRUE(car && chase);
  EXPECT_TRUE(ui->gameObject()->activeSelf());
  EXPECT_FALSE(chase->enabled());
  const engine::Vector3 parked = car->transform()->position();

  // Two seconds in: the camera flies its first shot, the car waits with its engine running.
  engine::Engine::RunFrames(120);
  EXPECT_LT(engine::Vec3::Distance(car->transform()->position(), parked), 0.5f);
  EXPECT_GT(engine::Vec3::Distance(chase->GetCameraTransform()->position(),
                                   chase->cameraPivotTransform->position()),
            20);

  engine::Button* skip = nullptr;
  for (engine::Button* b : ui->GetComponentsInChildren<engine::Button>())
    if (b->gameObject()->name() == content::kSkipLabel) skip = b;
  ASSERT_NE(skip, nullptr);
  // A tap on the button, as a player's finger would make it.
  const auto corners = engine::EnsureRectTransform(skip->gameObject())->GetWorldCorners();
  const engine::Vector2 tap((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
  engine::Input::PushTouch(7, engine::TouchPhase::Began, tap);
  engine::Engine::RunFrames(1);
  engine::Input::PushTouch(7, engine::TouchPhase::Ended, tap);
  engine::Engine::RunFrames(1);
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  // Fade (0.7 s) and zoom (3 s), then the chase camera takes the car from where the zoom ended:
  // no jump at the hand-over.
  engine::Vector3 zoomEnd(0);
  for (int frame = 0; frame < 5 * 60 && !chase->enabled(); ++frame) {
    zoomEnd = chase->GetCameraTransform()->position();
    engine::Engine::Frame();
  }
  ASSERT_TRUE(chase->enabled());
  engine::Engine::RunFrames(1);
  EXPECT_LT(engine::Vec3::Distance(chase->GetCameraTransform()->position(),
                                   chase->cameraPivotTransform->position()),
            1e-3f);
  EXPECT_LT(engine::Vec3::Distance(chase->GetCameraTransform()->position(), zoomEnd), 0.05f);
  engine::Engine::RunFrames(180);
  EXPECT_GT(car->speed, 20);
  EXPECT_GT(engine::Vec3::Distance(car->transform()->position(), parked), 10);
  // Behind the car and looking at it.
  const engine::Vector3 toCar =
      car->transform()->position() - chase->GetCameraTransform()->position();
  EXPECT_GT(
      engine::Vec3::Dot(engine::Vec3::Normalize(toCar), chase->GetCameraTransform()->forward()),
      0.9f);
}

}  // namespace
}  // namespace tervane::testing
