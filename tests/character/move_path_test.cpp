// The scripted walk: the points it walks through, arriving straight along the wanted facing,
// exactly on the end point, calling back once, and waiting while the game is paused.
#include <vector>

#include "character/tps_controller.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/vector_math.h"
#include "tests/character/character_fixture.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

// 180 / pi, from radians to degrees.
constexpr float kDegrees = 57.29578f;

// The heading of a direction in the ground plane: 0 along +z, 90 along +x, 180 along -z. atan2
// gives -90 for -x where a yaw may read 270, so the walks compare headings through DeltaAngle.
float YawOf(const Vector3& v) { return std::atan2(v.x, v.z) * kDegrees; }

// Each case spells out the whole path: the start, the corners, an approach point 1.5 m before the
// stand point against the facing, and the stand point. When the point before the stand point is
// farther than 2.5 m from it, one more point goes in 2.5 m short of it. In the third case the last
// corner is 6 m away along z, so the extra point is at z = 6 - 2.5 = 3.5, and with a facing of +x
// the approach point is at x = -5 - 1.5 = -6.5.
TEST(FollowPathPoints, ExtraPointsMakeTheLastStretchStraight) {
  struct Case {
    const char* what;
    Vector3 from;
    std::vector<Vector3> points;
    Vector3 facing;
    std::vector<Vector3> want;
  };
  const Vector3 z(0, 0, 1), x(1, 0, 0);
  const Case cases[] = {
      {"the stand point alone, far: a point 2.5 m before it on the way in",
       {0, 0, -10},
       {{0, 0, 0}},
       z,
       {{0, 0, -10}, {0, 0, -2.5f}, {0, 0, -1.5f}, {0, 0, 0}}},
      {"the stand point alone, near: straight to the approach point",
       {-2, 0, 0},
       {{0, 0, 0}},
       z,
       {{-2, 0, 0}, {0, 0, -1.5f}, {0, 0, 0}}},
      {"a corner far from the stand point: the extra point lies towards the corner",
       {0, 0, 0},
       {{-5, 0, 0}, {-5, 0, 6}},
       x,
       {{0, 0, 0}, {-5, 0, 0}, {-5, 0, 3.5f}, {-6.5f, 0, 6}, {-5, 0, 6}}},
      {"a corner within 2.5 m of the stand point: no extra point",
       {0, 0, 0},
       {{4, 0, 4}, {4, 0, 6}},
       z,
       {{0, 0, 0}, {4, 0, 4}, {4, 0, 4.5f}, {4, 0, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto path = TPSController::BuildFollowPath(c.from, c.points, c.facing);
    // Sizes first: the loop indexes c.want by the path's own length.
    ASSERT_EQ(path.size(), c.want.size());
    for (size_t i = 0; i < path.size(); ++i) {
      EXPECT_LT(engine::Vec3::Distance(path[i].position, c.want[i]), 1e-5f) << "point " << i;
      // distanceForward is the length of the leg that starts at a point. The last point starts
      // none, so it holds 0, and with no next point to aim at it takes its direction from the one
      // before.
      if (i + 1 < path.size()) {
        EXPECT_NEAR(path[i].distanceForward, engine::Vec3::Distance(c.want[i], c.want[i + 1]),
                    1e-5f);
      } else {
        EXPECT_EQ(path[i].distanceForward, 0);
        EXPECT_EQ(path[i].forward, path[i - 1].forward) << "the last keeps the final direction";
      }
    }
  }
  // No points means no path, not even the start.
  EXPECT_TRUE(TPSController::BuildFollowPath({0, 0, 0}, {}, z).empty());
}

class MovePathTest : public CharacterTest {};

TEST_F(MovePathTest, EachWalkEndsExactlyOnItsPointFacingItsWayAndCallsBackOnce) {
  Slab(0, 0, 200, 200);
  struct Case {
    const char* what;
    Vector3 from;
    float startYaw;
    std::vector<Vector3> points;
    Vector3 facing;
    // The last leg runs along the facing (as a door's path does), so the walk comes in straight;
    // a sharp turn at the approach point is cut by the look-ahead.
    bool straightIn;
  };
  const Case cases[] = {
      {"stand point alone, ahead", {0, 0, -8}, 0, {{0, 0, 0}}, {0, 0, 1}, true},
      {"stand point alone, facing across the way in",
       {-9, 0, 1},
       90,
       {{0, 0, 0}},
       {0, 0, 1},
       false},
      {"stand point behind the character", {0, 0, 6}, 0, {{0, 0, 0}}, {1, 0, 0}, false},
      {"around a corner", {6, 0, -6}, 0, {{-2, 0, -5}, {-2, 0, 2}}, {0, 0, 1}, true},
      {"three corners", {5, 0, 0}, 270, {{5, 0, 4}, {-3, 0, 4}, {-3, 0, -3}}, {0, 0, -1}, true},
      {"already there", {0, 0, 0}, 0, {{0, 0, 0}}, {0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new character for each case, destroyed at the end of the loop body, so no case inherits
    // the pose or path state of another.
    content::WalkingCharacter w = Walker(c.from);
    w.controller->transform()->SetRotation(engine::Quat::Euler(0, c.startYaw, 0));
    int calls = 0;
    w.controller->MovePath(c.points, c.facing, [&calls] { ++calls; });
    // Set by MovePath itself, before a frame has run.
    EXPECT_TRUE(w.controller->isFollowingPath);
    const Vector3 end = c.points.back();
    // Heading over the last stretch, and how far it strays from the straight way in.
    float worstLastStretch = 0;
    Vector3 previous = w.controller->transform()->position();
    const bool done =
        RunUntil([&] { return calls > 0; }, 30,
                 [&] {
                   const Vector3 p = w.controller->transform()->position();
                   const Vector3 step = p - previous;
                   const float toEnd = engine::Vec3::Distance(p, end);
                   // Samples steps that end between 0.3 and 1.2 m from the end, inside the 1.5 m
                   // leg from the approach point. A step of 1 mm or less is left out, as its
                   // direction says little.
                   if (toEnd < 1.2f && toEnd > 0.3f && engine::Vec3::Magnitude(step) > 1e-3f)
                     worstLastStretch = std::max(
                         worstLastStretch,
                         std::abs(engine::Mathf::DeltaAngle(YawOf(step), YawOf(c.facing))));
                   previous = p;
                 });
    ASSERT_TRUE(done);
    // Half a second more, so that a second callback or a drift off the point would show in the
    // checks below.
    RunSeconds(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(w.controller->isFollowingPath);
    EXPECT_LT(engine::Vec3::Distance(w.controller->transform()->position(), end), 1e-5f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(Yaw(w.controller), YawOf(c.facing)), 0, 0.01f);
    if (c.straightIn) {
      EXPECT_LT(worstLastStretch, 20) << "comes in along the facing";
    }
    engine::Destroy(w.controller->gameObject());
  }
}

TEST_F(MovePathTest, TheWalkSuspendsTheJoystickAndTheGroundCheck) {
  // No ground at all: an ordinary frame would hand the character to the ragdoll.
  content::WalkingCharacter w = Walker({0, 0, -6});
  // The stick is held fully sideways while the path runs along +z: input that got through would
  // push the character off x = 0.
  w.input->move = {1, 0};
  bool reached = false;
  w.controller->MovePath({{0, 0, 0}}, {0, 0, 1}, [&] { reached = true; });
  ASSERT_TRUE(RunUntil([&] { return reached; }, 20));
  // RunUntil returned right after the frame that called back, so no later frame has had a chance
  // to check for ground. A hand-over to the ragdoll would have disabled the controller.
  EXPECT_TRUE(w.controller->enabled());
  EXPECT_LT(engine::Vec3::Distance(w.controller->transform()->position(), Vector3(0)), 1e-5f);
}

TEST_F(MovePathTest, APausedGameHoldsTheWalkWhereItIs) {
  Slab(0, 0, 200, 200);
  content::WalkingCharacter w = Walker({-4, 0, -7});
  int calls = 0;
  w.controller->MovePath({{0, 0, 0}}, {1, 0, 0}, [&calls] { ++calls; });
  // Alternate a played frame with paused ones all the way, the glide onto the point included.
  int played = 0;
  // Bounded at 30 * 60 = 1800 played frames, so a walk that never ends fails on the call count
  // below instead of looping for ever.
  while (calls == 0 && played < 30 * kFramesPerSecond) {
    engine::Time::SetTimeScale(1);
    engine::Engine::Frame();
    ++played;
    if (calls) break;
    engine::Time::SetTimeScale(0);
    const Vector3 held = w.controller->transform()->position();
    const float yaw = Yaw(w.controller);
    // 3 / 60 of a second is three frames, all at time scale 0.
    RunSeconds(3.0f / 60);
    if (calls) {
      // The glide came to rest in the last played frame; only the final placement is left.
      EXPECT_LT(engine::Vec3::Distance(held, Vector3(0)), 0.02f)
          << "ended while paused, after " << played << " played frames";
      break;
    }
    ASSERT_TRUE(w.controller->isFollowingPath);
    // Exact equality: a paused frame may not move the character even slightly.
    ASSERT_EQ(w.controller->transform()->position(), held);
    ASSERT_EQ(Yaw(w.controller), yaw);
    // A speed worked out as no distance over no time would be 0 / 0, which is NaN.
    const float speed = w.config->animator->GetFloat(TPSController::kSpeedParameter);
    ASSERT_FALSE(std::isnan(speed));
  }
  // The loop can end with the time scale at 0.
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(calls, 1);
  EXPECT_LT(engine::Vec3::Distance(w.controller->transform()->position(), Vector3(0)), 1e-5f);
}

TEST_F(MovePathTest, ANewWalkTakesOverFromTheRunningOne) {
  Slab(0, 0, 200, 200);
  content::WalkingCharacter w = Walker({0, 0, -8});
  int first = 0, second = 0;
  w.controller->MovePath({{0, 0, 0}}, {0, 0, 1}, [&first] { ++first; });
  // The first walk has 8 m to cover, so half a second leaves it under way.
  RunSeconds(0.5f);
  w.controller->MovePath({{6, 0, -6}}, {1, 0, 0}, [&second] { ++second; });
  ASSERT_TRUE(RunUntil([&] { return second > 0; }, 30));
  // Time for the replaced walk to call back late. Its callback is dropped, neither run at the
  // take-over nor afterwards.
  RunSeconds(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_LT(engine::Vec3::Distance(w.controller->transform()->position(), Vector3(6, 0, -6)),
            1e-5f);
}

}  // namespace
}  // namespace tervane::testing
