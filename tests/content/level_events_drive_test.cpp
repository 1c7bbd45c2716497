// The levels' events driven headless. On every track level the path-following car, driven as the
// player's, crosses each checkpoint once in course order (each ring flashing white, then gone)
// and its arrival on the goal platform wins exactly once; on every ramp level a car driven off
// the start platform's side falls into a fall-out plane and is killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/levels/level_autoplay.h"
#include "content/levels/level_events.h"
#include "modes/track_level_global_event.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/vector_math.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "tests/content/level_fixture.h"
#include "vehicles/dravo_car_controller.h"
#include "world/car_volume_check_point.h"
#include "world/car_volume_win.h"
#include "world/fallout_plane.h"
#include "world/landing_platform.h"
#include "world/ramp_mode_complete_trigger.h"

namespace tervane::testing {
namespace {

using content::LevelKind;
using engine::Color;
using Hub = TrackLevelGlobalEvent;

constexpr int kFps = 60;

class LevelEventsTest : public ::testing::TestWithParam<int>, protected LevelFixture {
 protected:
  void SetUp() override {
    StartEngine();
    ResetHub();
  }
  void TearDown() override {
    ResetHub();
    StopEngine();
  }
  static void ResetHub() {
    Hub::win = Hub::fail = Hub::isReplayPressed = false;
    Hub::OnWin.Clear();
  }

  // The car on start slot 2, driven as the player's.
  Dravo_CarController* PlayerCar(TrackLevel& level) {
    auto* manager = engine::GameObject::Create("TrackGamePlay")->AddComponent<TrackGamePlay>();
    Dravo_CarController* car = content::PlaceCarOnStart(level, *manager, 2, 0);
    if (car) car->isAI = false;
    return car;
  }
};

using TrackLevelEventsTest = LevelEventsTest;
using RampLevelEventsTest = LevelEventsTest;

// What one ring did while the car drove.
struct RingWatch {
  CarVolumeCheckPoint* checkPoint = nullptr;
  Color start;
  int reports = 0;
  // The whitest the ring got after its crossing, and the alpha it had then.
  float whitest = 0, alphaWhenWhitest = 0;
};

TEST_P(TrackLevelEventsTest, CarCrossesEveryCheckPointInOrderAndWinsOnceOnTheGoal) {
  TrackLevel* level = Load(LevelKind::Track, GetParam());
  ASSERT_NE(level, nullptr);
  const auto checkPoints = level->GetCheckPoints();
  ASSERT_TRUE(checkPoints);
  ASSERT_GE(checkPoints->size(), 3u);
  ASSERT_TRUE(level->landingPlatform);

  std::vector<RingWatch> rings(checkPoints->size());
  std::vector<int> crossed;
  for (size_t i = 0; i < checkPoints->size(); ++i) {
    CarVolumeCheckPoint* cp = (*checkPoints)[i].get();
    ASSERT_NE(cp, nullptr);
    EXPECT_TRUE(cp->raycastCollider) << "checkpoint " << i << " knows its road";
    cp->order = static_cast<int>(i);
    rings[i].checkPoint = cp;
    rings[i].start = cp->ringRenderer->material()->color();
    cp->OnActivated = [&](CarVolumeCheckPoint* c, Dravo_CarController*) {
      crossed.push_back(c->order);
      ++rings[static_cast<size_t>(c->order)].reports;
    };
  }
  // The mode's win handler latches the attempt.
  int wins = 0;
  Hub::OnWin.Add([&] {
    ++wins;
    Hub::win = true;
  });

  Dravo_CarController* car = PlayerCar(*level);
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(engine::Engine::RunUntil([car] { return car->engineRunning; }, 4 * kFps));
  auto watch = [&] {
    for (RingWatch& r : rings) {
      if (r.reports == 0) continue;
      const Color c = r.checkPoint->ringRenderer->material()->color();
      const float white = std::min({c.r, c.g, c.b});
      if (white > r.whitest) r.whitest = white, r.alphaWhenWhitest = c.a;
    }
  };
  for (int frame = 0; frame < 150 * kFps && car->isFollowingPath; ++frame) {
    content::HoldSpeed(*car, content::CruiseSpeed(LevelKind::Track));
    engine::Engine::Frame();
    watch();
  }
  ASSERT_FALSE(car->isFollowingPath) << "the car did not reach the goal";
  // Rolling to a stop on the deck wins nothing more.
  car->gasInput = 0;
  car->brakeInput = 1;
  for (int frame = 0; frame < 3 * kFps; ++frame) {
    engine::Engine::Frame();
    watch();
  }

  std::vector<int> inOrder(rings.size());
  for (size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = static_cast<int>(i);
  EXPECT_EQ(crossed, inOrder);
  for (size_t i = 0; i < rings.size(); ++i) {
    SCOPED_TRACE("checkpoint " + std::to_string(i));
    EXPECT_GT(rings[i].whitest, 0.95f) << "the ring flashed white";
    EXPECT_NEAR(rings[i].alphaWhenWhitest, rings[i].start.a, 0.05f);
    EXPECT_EQ(rings[i].checkPoint->ringRenderer->material()->color(), Color(0, 0, 0, 0));
    EXPECT_FALSE(rings[i].checkPoint->GetComponent<engine::Collider>()->enabled());
  }

  EXPECT_EQ(wins, 1);
  LandingPlatform* platform = level->landingPlatform.get();
  CarVolumeWin* finish = platform->carVolumeWin.get();
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(platform->contactRigidbody.get(), car->rigid.get());
  const float deckTop = platform->transform()->position().y;
  if (finish->predictCollider) {
    // The landing was predicted on the deck, a moment after the car entered the volume.
    EXPECT_NEAR(finish->contactPosition.y, deckTop, 0.05f);
    EXPECT_GT(finish->contactTime, 0);
    EXPECT_LT(finish->contactTime, CarVolumeWin::kPredictSeconds);
  } else {
    EXPECT_FLOAT_EQ(finish->contactTime, 0);
  }
  // The win camera stands 4 m over the deck near the landing.
  const engine::Vector3 eye = platform->GetCameraViewPosition();
  EXPECT_NEAR(eye.y, deckTop + LandingPlatform::kCameraHeight, 1e-3f);
  EXPECT_LT(engine::Vec3::Distance(eye, finish->contactPosition), 12);
}

INSTANTIATE_TEST_SUITE_P(Levels, TrackLevelEventsTest, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return "Track" + std::to_string(p.param + 1); });

TEST_P(RampLevelEventsTest, CarDrivenOffTheCourseFallsIntoAFalloutPlaneAndIsKilled) {
  TrackLevel* level = Load(LevelKind::Ramp, GetParam());
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->falloutGroup);
  ASSERT_TRUE(level->completeTrigger);
  EXPECT_TRUE(level->completeTrigger->cameraPoint);
  const auto planes = level->falloutGroup->GetComponentsInChildren<FalloutPlane>();
  ASSERT_FALSE(planes.empty());
  Dravo_CarController* killed = nullptr;
  for (FalloutPlane* plane : planes)
    plane->OnCarTrigger = [&](Dravo_CarController* c) { killed = c; };

  Dravo_CarController* car = PlayerCar(*level);
  ASSERT_NE(car, nullptr);
  int engineDeaths = 0;
  car->OnEngineDead = [&] { ++engineDeaths; };
  car->isFollowingPath = false;
  ASSERT_TRUE(engine::Engine::RunUntil([car] { return car->engineRunning; }, 4 * kFps));

  // A quarter turn to the right, then straight on over the platform's edge.
  const float startYaw = car->transform()->eulerAngles().y;
  bool turned = false;
  int frame = 0;
  for (; frame < 30 * kFps && !killed; ++frame) {
    const float yaw = engine::Mathf::DeltaAngle(startYaw, car->transform()->eulerAngles().y);
    turned |= yaw > 80;
    car->handSteerInput = turned ? 0.0f : 1.0f;
    content::HoldSpeed(*car, 40);
    engine::Engine::Frame();
  }
  ASSERT_EQ(killed, car) << "no fall-out plane took the car in " << frame / kFps << " s";
  // Once per car collider that falls in; the hub keeps the loss to one.
  EXPECT_GE(engineDeaths, 1);
  EXPECT_FALSE(car->engineRunning);
  EXPECT_FALSE(car->canControl);
  EXPECT_LT(car->transform()->position().y, -5) << "it fell below the course";
}

INSTANTIATE_TEST_SUITE_P(Levels, RampLevelEventsTest, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return "Ramp" + std::to_string(p.param + 1); });

}  // namespace
}  // namespace tervane::testing
