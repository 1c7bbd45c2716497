// Path following, lateral offsets and race progress against hand-computed values, on a bare car
// body (no wheels) whose pose and state each case sets directly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/vehicle_content.h"
#include "modes/track_game_play.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/car_ai_handler.h"
#include "vehicles/dravo_car_controller.h"
#include "vehicles/dravo_car_follow_path.h"

namespace tervane::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;
using Path = std::vector<FollowPoint>;

// Points at the given positions, each turned towards the next, baked the way the road builder
// bakes them (the last repeats the one before).
Path Bake(const std::vector<Vector3>& positions, const std::vector<Quaternion>& rotations = {}) {
  Path path(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    path[i].position = positions[i];
    path[i].rotation = i < rotations.size() ? rotations[i] : Quaternion(1, 0, 0, 0);
    if (i + 1 < positions.size()) {
      Vector3 d = positions[i + 1] - positions[i];
      path[i].distanceForward = engine::Vec3::Magnitude(d);
      path[i].forward = engine::Vec3::Normalize(d);
    } else if (i > 0) {
      path[i].distanceForward = path[i - 1].distanceForward;
      path[i].forward = path[i - 1].forward;
    }
  }
  return path;
}

// n points along +Z, `spacing` apart, starting at z = 0.
Path Straight(int n, float spacing) {
  std::vector<Vector3> positions;
  for (int i = 0; i < n; ++i) positions.emplace_back(0, 0, spacing * i);
  return Bake(positions);
}

std::shared_ptr<const Path> Share(Path path) {
  return std::make_shared<const Path>(std::move(path));
}

class PathFollowingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    content::RegisterVehicleContent();
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  // A body with a controller and one box collider tagged "Vehicle"; no wheels, no gravity.
  Dravo_CarController* Car(const Vector3& position = {0, 0, 0},
                           const Quaternion& rotation = {1, 0, 0, 0}) {
    engine::GameObject* go = engine::GameObject::Create("car");
    go->transform()->SetPositionAndRotation(position, rotation);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    engine::GameObject* shell = engine::GameObject::Create("Body", go->transform());
    shell->SetTag(Dravo_CarController::kVehicleTag);
    shell->AddComponent<engine::BoxCollider>();
    auto* car = go->AddComponent<Dravo_CarController>();
    car->runEngineAtAwake = false;
    return car;
  }

  // A car on a path, grounded and already following it, with its place found.
  Dravo_CarController* Following(std::shared_ptr<const Path> path, const Vector3& position,
                                 float speedKmh = 0) {
    Dravo_CarController* car = Car(position);
    car->points = std::move(path);
    car->isFollowingPath = true;
    car->maxLateralOffset = 10;
    car->isGrounded = true;
    car->followingPathGroundCheck = true;
    car->speed = speedKmh;
    car->deltaTime = 0.02f;
    car->FindClosestPoint();
    return car;
  }
};

// ---- nearest point --------------------------------------------------------------------------

TEST_F(PathFollowingTest, FindClosestPointPicksTheNearestPointThroughBothPasses) {
  struct Case {
    Vector3 position;
    int expected;
  };
  // 35 points 2 m apart: the coarse pass sees z = 0, 20, 40, 60 only.
  const Case cases[] = {
      {{0, 0, 23.1f}, 12},                       // coarse winner 10, fine pass finds 12
      {{3, 0, 0.4f}, 0},   {{0, 0, 68.2f}, 34},  // the last point, past the coarse stride
      {{0, 0, 500}, 34},   {{0, 0, -40}, 0},    {{-5, 2, 41.0f}, 20},
  };
  for (const Case& c : cases) {
    Dravo_CarController* car = Car(c.position);
    car->points = Share(Straight(35, 2));
    car->progressIndex = 7;
    car->FindClosestPoint();
    EXPECT_EQ(car->pointIndex, c.expected) << "at z " << c.position.z;
    EXPECT_EQ(car->progressIndex, c.expected);
  }
}

TEST_F(PathFollowingTest, MissingEmptyAndOnePointPathsGiveNeutralAnswers) {
  for (int n : {-1, 0, 1}) {
    Dravo_CarController* car = Car({4, 0, 9});
    if (n >= 0) car->points = Share(Straight(n, 5));
    car->pointIndex = 3;
    car->progressIndex = 3;
    car->FindClosestPoint();
    EXPECT_EQ(car->pointIndex, 0) << n;
    EXPECT_EQ(car->progressIndex, 0) << n;
    EXPECT_FLOAT_EQ(car->GetCarRaceProgress(), n == 1 ? 1.0f : 0.0f) << n;
    car->UpdateRaceProgressIndex();
    EXPECT_EQ(car->progressIndex, 0) << n;

    Vector3 p;
    Quaternion q;
    car->GetForwardTransform(2, 7, p, q);
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(q.w)) << n;
    // A lone point has no direction to go in.
    if (n == 1) {
      EXPECT_EQ(p, Vector3(0, 0, 0));
    }

    car->isFollowingPath = true;
    car->isGrounded = car->followingPathGroundCheck = true;
    car->gravityTimeStep = Vector3(0, 0.196f, 0);
    car->FollowPath();
    EXPECT_FALSE(std::isnan(car->autoSteerInput)) << n;
    if (n <= 0) {
      // Nothing to follow: following ends and gravity is the standard step again.
      EXPECT_FALSE(car->isFollowingPath) << n;
      EXPECT_EQ(car->gravityTimeStep, Dravo_CarController::standardGravityTimeStep) << n;
    }
  }
}

// ---- pose ahead -----------------------------------------------------------------------------

TEST_F(PathFollowingTest, ForwardTransformWalksTheSegmentsAndExtrapolatesPastTheEnd) {
  // Four points 10 m apart along +Z, turning 0, 30, 60, 90 degrees about the up axis.
  std::vector<Quaternion> turns;
  for (float yaw : {0.0f, 30.0f, 60.0f, 90.0f}) turns.push_back(engine::Quat::Euler(0, yaw, 0));
  Dravo_CarController* car = Car();
  car->points = Share(Bake({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}}, turns));

  struct Case {
    int index;
    float distance;
    float z;
    float yaw;
  };
  const Case cases[] = {
      {0, 5, 5, 15},   {0, 25, 25, 75}, {1, 0, 10, 30},
      {0, 10, 10, 30}, {1, 40, 50, 90},  // past the last point: straight on along its direction
      {3, 4, 34, 90},  {-2, 5, 5, 15},   // an index before the start reads point 0
  };
  for (const Case& c : cases) {
    Vector3 p;
    Quaternion q;
    car->GetForwardTransform(c.index, c.distance, p, q);
    EXPECT_NEAR(p.z, c.z, 1e-4f) << c.index << " " << c.distance;
    EXPECT_NEAR(engine::Quat::Angle(q, engine::Quat::Euler(0, c.yaw, 0)), 0, 0.05f)
        << c.index << " " << c.distance;
  }

  Vector3 p;
  Quaternion q;
  car->GetBackwardTransform(3, 15, p, q);
  EXPECT_NEAR(p.z, 15, 1e-4f);
  EXPECT_NEAR(engine::Quat::Angle(q, engine::Quat::Euler(0, 45, 0)), 0, 0.05f);
  car->GetBackwardTransform(1, 14, p, q);
  EXPECT_NEAR(p.z, -4, 1e-4f);
}

TEST_F(PathFollowingTest, ZeroLengthSegmentsGiveNoNaN) {
  // A point repeated twice, as a careless bake would leave it.
  Dravo_CarController* car =
      Following(Share(Bake({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 0, 20}})), {0, 0, 10.5f}, 20);
  Vector3 p;
  Quaternion q;
  car->GetForwardTransform(1, 0, p, q);
  EXPECT_FALSE(std::isnan(q.w) || std::isnan(p.z));
  car->FollowPath();
  EXPECT_FALSE(std::isnan(car->autoSteerInput));
  EXPECT_FALSE(std::isnan(car->currentPathPosition.z));
  EXPECT_FALSE(std::isnan(car->currentPathRotation.w));
}

// ---- the path step --------------------------------------------------------------------------

TEST_F(PathFollowingTest, LookAheadGrowsFromNineToTwentyMetresWithSpeed) {
  // A car 2 m left of a straight path steers right by sensitivity x 2 / (L + 1); the path's own
  // offset pull is zero at a zero frame time.
  struct Case {
    float speed;
    float lookAhead;  // beyond the car's projection on its segment
  };
  const Case cases[] = {{0, 9}, {22.5f, 14.5f}, {45, 20}, {120, 20}};
  for (const Case& c : cases) {
    Dravo_CarController* car = Following(Share(Straight(30, 10)), {-2, 0, 13}, c.speed);
    car->deltaTime = 0;
    car->FollowPath();
    // Heading for point 2 (z = 20) from segment start z = 10: s = 3.
    EXPECT_EQ(car->pointIndex, 2);
    const float L = 3 + c.lookAhead;
    EXPECT_NEAR(car->autoSteerInput, 2 * 2 / (L + 1), 1e-5f) << c.speed;
    EXPECT_NEAR(car->currentPathPosition.z, 13, 1e-5f);
  }
}

TEST_F(PathFollowingTest, LateralOffsetShiftsTheAimAndClampsTheSteering) {
  Dravo_CarController* car = Following(Share(Straight(30, 10)), {0, 0, 13});
  car->deltaTime = 0;
  car->lateralOffset = 3;  // 3 m right of the centre line
  car->FollowPath();
  EXPECT_NEAR(car->autoSteerInput, 2 * 3 / 13.0f, 1e-5f);

  car->followPathSteeringSensitivity = 50;
  car->FollowPath();
  EXPECT_FLOAT_EQ(car->autoSteerInput, 1);
  car->lateralOffset = -3;
  car->FollowPath();
  EXPECT_FLOAT_EQ(car->autoSteerInput, -1);
}

TEST_F(PathFollowingTest, LateralOffsetPullsBackForThePlayerAndTowardsTheSlotForTheAI) {
  auto* manager = engine::GameObject::Create("manager")->AddComponent<TrackGamePlay>();
  manager->latteralOffetAIList = {4, -4};

  Dravo_CarController* player = Following(Share(Straight(30, 10)), {0, 0, 13});
  player->deltaTime = 0.25f;
  player->lateralOffset = 1;
  player->FollowPath();
  EXPECT_FLOAT_EQ(player->lateralOffset, 0.75f);

  Dravo_CarController* ai = Following(Share(Straight(30, 10)), {0, 0, 13});
  ai->isAI = true;
  ai->trackGameplay = manager;
  ai->index = 1;
  ai->deltaTime = 0.25f;
  ai->maxLateralOffset = 0.3f;
  ai->FollowPath();
  EXPECT_FLOAT_EQ(ai->lateralOffset, -0.25f);
  ai->FollowPath();
  EXPECT_FLOAT_EQ(ai->lateralOffset, -0.3f);  // held inside the volume's limit
}

TEST_F(PathFollowingTest, CurrentLateralOffsetReadsTheGridSlot) {
  auto* manager = engine::GameObject::Create("manager")->AddComponent<TrackGamePlay>();
  Dravo_CarController* car = Car();
  EXPECT_FLOAT_EQ(car->GetCurrentLateralOffset(), 0);  // no track mode
  car->trackGameplay = manager;
  EXPECT_FLOAT_EQ(car->GetCurrentLateralOffset(), 0);  // an empty list

  manager->latteralOffetAIList = {6, 2, -2};
  auto* handler = car->gameObject()->AddComponent<CarAIHandler>();
  handler->lateralFactor = 0.5f;
  car->carAIHandler = handler;
  struct Case {
    int index;
    float expected;
  };
  // Outside the list: the last entry, not scaled by the factor.
  for (Case c : {Case{0, 3}, Case{1, 1}, Case{2, -1}, Case{3, -2}, Case{-1, -2}}) {
    car->index = c.index;
    EXPECT_FLOAT_EQ(car->GetCurrentLateralOffset(), c.expected) << c.index;
  }
}

TEST_F(PathFollowingTest, TouchDownKeepsTheSidewaysPlaceAndTakeOffRestoresGravity) {
  Dravo_CarController* car = Following(Share(Straight(30, 10)), {3, 0, 55});
  car->followingPathGroundCheck = false;  // was airborne
  car->pointIndex = 0;
  car->FollowPath();
  EXPECT_EQ(car->pointIndex, 6);  // re-found on landing, then advanced past point 5
  EXPECT_FLOAT_EQ(car->lateralOffset, 3);
  EXPECT_FALSE(car->calculateLateralOffset);

  Dravo_CarController* wide = Following(Share(Straight(30, 10)), {14, 0, 55});
  wide->followingPathGroundCheck = false;
  wide->FollowPath();
  EXPECT_FLOAT_EQ(wide->lateralOffset, 10);  // clamped to the volume's limit

  car->gravityBlending = true;
  car->gravityTimeStep = Vector3(0, 0.1f, 0);
  car->isGrounded = false;
  const float steer = car->autoSteerInput = 0.42f;
  car->FollowPath();
  EXPECT_EQ(car->gravityTimeStep, Dravo_CarController::standardGravityTimeStep);
  EXPECT_FLOAT_EQ(car->autoSteerInput, steer);  // nothing more is done in the air
}

TEST_F(PathFollowingTest, GravityBlendsTowardsThePathsDownWithSpeed) {
  // A path running upside down, as on the top of a loop: its down is world up.
  const Quaternion upsideDown = engine::Quat::Euler(0, 0, 180);
  Path path = Bake({{0, 10, 0}, {0, 10, 10}, {0, 10, 20}, {0, 10, 30}},
                   {upsideDown, upsideDown, upsideDown, upsideDown});
  struct Case {
    float speed;
    float y;
  };
  for (Case c : {Case{0, -0.196f}, Case{15, 0}, Case{30, 0.196f}, Case{90, 0.196f}}) {
    Dravo_CarController* car = Following(Share(path), {0, 10, 5}, c.speed);
    car->gravityBlending = true;
    car->FollowPath();
    EXPECT_NEAR(car->gravityTimeStep.y, c.y, 1e-5f) << c.speed;
    EXPECT_NEAR(engine::Vec3::Magnitude(Vector3(car->gravityTimeStep.x, 0, car->gravityTimeStep.z)),
                0, 1e-5f);
    car->gravityBlending = false;
    car->FollowPath();
    EXPECT_EQ(car->gravityTimeStep, Dravo_CarController::standardGravityTimeStep);
  }
}

TEST_F(PathFollowingTest, PassingTheLastPointEndsFollowingWithStandardGravity) {
  Dravo_CarController* car = Following(Share(Straight(5, 10)), {0, 0, 41});
  car->gravityTimeStep = Vector3(0, 0.196f, 0);
  car->FollowPath();
  EXPECT_FALSE(car->isFollowingPath);
  EXPECT_EQ(car->gravityTimeStep, Dravo_CarController::standardGravityTimeStep);
}

TEST_F(PathFollowingTest, ClearingFollowingAnywhereRestoresTheStandardGravityStep) {
  // Following a loop with blended gravity, then cleared by a respawn that writes the flag.
  Dravo_CarController* car = Following(Share(Straight(30, 10)), {0, 0, 13}, 60);
  car->gravityTimeStep = Vector3(0, 0.196f, 0);
  car->isFollowingPath = false;
  car->rigid->SetVelocity(Vector3(0));
  engine::Engine::RunFrames(3);  // at least one physics step
  EXPECT_EQ(car->gravityTimeStep, Dravo_CarController::standardGravityTimeStep);
  EXPECT_LT(car->rigid->velocity().y, 0);  // it falls rather than floats
}

TEST_F(PathFollowingTest, UpdateLateralOffsetMovesAtTheVolumesSpeed) {
  Dravo_CarController* car = Car();
  car->lateralOffsetSpeed = 12;
  car->deltaTime = 0.5f;
  car->UpdateLateralOffset(-0.3f);
  EXPECT_FLOAT_EQ(car->lateralOffset, -6);
  car->UpdateLateralOffset(0);
  EXPECT_FLOAT_EQ(car->lateralOffset, -6);
  car->UpdateLateralOffset(1);
  car->UpdateLateralOffset(1);
  EXPECT_FLOAT_EQ(car->lateralOffset, 6);
}

// ---- race progress --------------------------------------------------------------------------

TEST_F(PathFollowingTest, RaceProgressStepsOnePointPerFrameTowardsTheCar) {
  Dravo_CarController* car = Car({0, 0, 25});
  car->points = Share(Straight(10, 10));
  EXPECT_FLOAT_EQ(car->GetCarRaceProgress(), 0.1f);  // the first point counts as 1 of 10

  // Moving along the path: one point per frame while the car is past it.
  car->rigid->SetVelocity(Vector3(0, 0, 5));
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    car->UpdateRaceProgressIndex();
    seen.push_back(car->progressIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3}));

  // Standing behind its progress point, it steps back one point per frame until level with it.
  car->transform()->SetPosition(Vector3(0, 0, 5));
  car->rigid->SetVelocity(Vector3(0));
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    car->UpdateRaceProgressIndex();
    seen.push_back(car->progressIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 0}));

  car->progressIndex = 9;
  EXPECT_FLOAT_EQ(car->GetCarRaceProgress(), 1);
  car->transform()->SetPosition(Vector3(0, 0, 200));
  car->rigid->SetVelocity(Vector3(0, 0, 5));
  car->UpdateRaceProgressIndex();
  EXPECT_EQ(car->progressIndex, 9);
}

// ---- the path-following volume --------------------------------------------------------------

TEST_F(PathFollowingTest, FollowVolumeStartsCarsAndIgnoresEverythingElse) {
  auto* volume = engine::GameObject::Create("tube")->AddComponent<DravoCarFollowPath>();
  volume->steeringSensitivity = 3;
  volume->lateralOffsetSpeed = 8;
  volume->maxLateralOffset = 4;

  Dravo_CarController* car = Car({0, 0, 33});
  car->points = Share(Straight(10, 10));
  engine::Collider* shell =
      car->transform()->Find("Body")->gameObject()->GetComponent<engine::Collider>();
  volume->OnTriggerEnter(*shell);
  EXPECT_TRUE(car->isFollowingPath);
  EXPECT_FLOAT_EQ(car->followPathSteeringSensitivity, 3);
  EXPECT_FLOAT_EQ(car->lateralOffsetSpeed, 8);
  EXPECT_FLOAT_EQ(car->maxLateralOffset, 4);
  EXPECT_EQ(car->pointIndex, 3);

  // A character capsule, a tagged prop without a car, a tagged loose collider with no body, an
  // untagged collider on a car: none of them is a car.
  engine::GameObject* capsule = engine::GameObject::Create("character");
  capsule->AddComponent<engine::Rigidbody>();
  capsule->AddComponent<engine::CapsuleCollider>();
  engine::GameObject* prop = engine::GameObject::Create("crate");
  prop->SetTag(Dravo_CarController::kVehicleTag);
  prop->AddComponent<engine::Rigidbody>();
  prop->AddComponent<engine::BoxCollider>();
  engine::GameObject* loose = engine::GameObject::Create("loose");
  loose->SetTag(Dravo_CarController::kVehicleTag);
  loose->AddComponent<engine::SphereCollider>();
  Dravo_CarController* other = Car();
  auto* untagged = other->gameObject()->AddComponent<engine::SphereCollider>();
  for (engine::GameObject* go : {capsule, prop, loose})
    EXPECT_EQ(Dravo_CarController::FromCollider(*go->GetComponent<engine::Collider>()), nullptr);
  EXPECT_EQ(Dravo_CarController::FromCollider(*untagged), nullptr);
  volume->OnTriggerEnter(*untagged);
  EXPECT_FALSE(other->isFollowingPath);

  // A volume for AI cars only leaves the player's car alone.
  volume->ignorePlayer = true;
  Dravo_CarController* player = Car({0, 0, 33});
  volume->OnTriggerEnter(
      *player->transform()->Find("Body")->gameObject()->GetComponent<engine::Collider>());
  EXPECT_FALSE(player->isFollowingPath);
}

}  // namespace
}  // namespace tervane::testing
