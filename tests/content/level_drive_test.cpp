// Every level driven from its start to its goal platform headless: a car parked on the start
// layout follows the baked path at a lateral offset, held at a steady speed, and must stay on
// the road the whole way while its race progress climbs from near 0 to 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/levels/level_autoplay.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/rigidbody.h"
#include "tests/content/level_fixture.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::testing {
namespace {

using content::LevelKind;
using engine::Vector3;

struct LevelCase {
  LevelKind kind;
  int index;
  // Where on the start layout the car parks, and its sideways place on the path.
  int slot;
  float lateralOffset;
};

std::string Name(const ::testing::TestParamInfo<LevelCase>& info) {
  return std::string(info.param.kind == LevelKind::Track ? "Track" : "Ramp") +
         std::to_string(info.param.index + 1);
}

class LevelDriveTest : public ::testing::TestWithParam<LevelCase>, protected LevelFixture {
 protected:
  void SetUp() override { StartEngine(); }
  void TearDown() override { StopEngine(); }
  TrackLevel* Load(const LevelCase& c) { return LevelFixture::Load(c.kind, c.index); }
};

TEST_P(LevelDriveTest, CarFollowsThePathFromStartToGoal) {
  const LevelCase c = GetParam();
  TrackLevel* level = Load(c);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->startLanding);
  const std::vector<FollowPoint>& path = level->points();
  ASSERT_GT(path.size(), 100u);

  std::vector<Vector3> carPositions, characterPositions;
  std::vector<engine::Quaternion> carRotations, characterRotations;
  level->startLanding->spawnPositions->GetPoint(characterPositions, characterRotations,
                                                carPositions, carRotations, 6, 4);
  ASSERT_EQ(carPositions.size(), 6u);

  auto* manager = engine::GameObject::Create("TrackGamePlay")->AddComponent<TrackGamePlay>();
  Dravo_CarController* car = content::PlaceCarOnStart(*level, *manager, c.slot, c.lateralOffset);
  ASSERT_NE(car, nullptr);
  EXPECT_LT(engine::Vec3::Distance(car->transform()->position(), carPositions[c.slot]), 0.5f);
  const float startProgress = car->GetCarRaceProgress();
  EXPECT_LT(startProgress, 0.05f);
  ASSERT_TRUE(engine::Engine::RunUntil([car] { return car->engineRunning; }, 240));

  // Off the road: further from the path than the road is wide, or well below it.
  float worstSideways = 0, worstDrop = 0;
  float lastProgress = startProgress;
  bool progressFell = false;
  const int maxFrames = 60 * 150;
  int frame = 0;
  for (; frame < maxFrames && car->isFollowingPath; ++frame) {
    content::HoldSpeed(*car, content::CruiseSpeed(c.kind));
    engine::Engine::Frame();
    const Vector3 p = car->transform()->position();
    const FollowPoint& near = path[std::min<size_t>(car->pointIndex, path.size() - 1)];
    const Vector3 local = engine::Quat::Inverse(near.rotation) * (p - near.position);
    worstSideways = std::max(worstSideways, std::fabs(local.x));
    worstDrop = std::max(worstDrop, -local.y);
    const float progress = car->GetCarRaceProgress();
    progressFell |= progress < lastProgress - 0.02f;
    lastProgress = progress;
    if (worstDrop > 6 || worstSideways > 9) break;
  }
  EXPECT_FALSE(car->isFollowingPath) << "did not reach the end of the path in " << frame / 60
                                     << " s; progress " << car->GetCarRaceProgress();
  EXPECT_LT(worstSideways, 8.0f) << "left the road sideways";
  EXPECT_LT(worstDrop, 4.0f) << "fell below the road";
  EXPECT_FALSE(progressFell);
  EXPECT_GT(car->GetCarRaceProgress(), 0.98f);

  // The path ends in the middle of the goal platform: the car is on it, and its progress
  // reaches the last point.
  car->gasInput = 0;
  engine::Engine::RunFrames(10);
  const Vector3 goal = path.back().position;
  const Vector3 p = car->transform()->position();
  EXPECT_LT(engine::Vec3::Distance(Vector3(p.x, 0, p.z), Vector3(goal.x, 0, goal.z)),
            content::kGoalPlatformSize / 2);
  EXPECT_NEAR(p.y, goal.y, 1.0f);
  EXPECT_FLOAT_EQ(car->GetCarRaceProgress(), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDriveTest,
                         ::testing::Values(LevelCase{LevelKind::Track, 0, 1, -2.5f},
                                           LevelCase{LevelKind::Track, 1, 4, 2},
                                           LevelCase{LevelKind::Track, 2, 2, 1},
                                           LevelCase{LevelKind::Ramp, 0, 0, 0},
                                           LevelCase{LevelKind::Ramp, 1, 1, 1.5f},
                                           LevelCase{LevelKind::Ramp, 2, 3, -1.5f}),
                         Name);

}  // namespace
}  // namespace tervane::testing

namespace tervane::content {
namespace {

TEST(LevelArgumentTest, ReadsTheModeAndIndexOfTheLevelFlag) {
  struct Case {
    const char* text;
    bool ok;
    LevelKind kind;
    int index;
  };
  const Case cases[] = {
      {"track:0", true, LevelKind::Track, 0},
      {"ramp:12", true, LevelKind::Ramp, 12},
      {"", false},
      {"track", false},
      {"track:", false},
      {"track:-1", false},
      {"fly:0", false},
      {"ramp:1x", false},
      {"Track:0", false},
      {":3", false},
  };
  for (const Case& c : cases) {
    LevelKind kind = LevelKind::Track;
    int index = -7;
    EXPECT_EQ(ParseLevelArgument(c.text, kind, index), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(kind, c.kind) << c.text;
      EXPECT_EQ(index, c.index) << c.text;
    }
  }
}

}  // namespace
}  // namespace tervane::content
