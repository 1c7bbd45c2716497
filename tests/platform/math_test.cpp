/*
 * Checks the math layer: scalar helpers, vectors, quaternions, matrices and colors. Most tests
 * walk a table of inputs with results worked out by hand, and SCOPED_TRACE names the row that
 * failed. Others compare with an independent formula or check a property, such as staying in range
 * or surviving a round trip. Rotations are compared as rotations through the helpers at the top,
 * since several sets of numbers can describe the same one. Where a shortcut must change nothing at
 * all, the results are compared byte by byte.
 */
#include "platform/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// The tolerance is on the distance between the two points, not on each component. Components that
// are NaN or infinite fail, and a tolerance of 0 asks for no distance at all.
testing::AssertionResult VecNear(const Vector3& actual, const Vector3& expected, float tol) {
  if (std::isfinite(actual.x) && std::isfinite(actual.y) && std::isfinite(actual.z) &&
      Vec3::Distance(actual, expected) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Compares by the angle between the two, in degrees, so q and -q count as equal, which a
// comparison of components would reject.
testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolDeg) {
  const float angle = Quat::Angle(a, b);
  if (std::isfinite(angle) && angle <= tolDeg) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// The tolerance of 1e-5 leaves room for float rounding but catches a result that was never
// normalized.
bool IsUnit(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         std::abs(glm::length(q) - 1.0f) < 1e-5f;
}

// ---------------------------------------------------------------- Mathf

TEST(MathfTest, RepeatPingPongDeltaAngleTables) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // For t = -0.5 and length 2, Repeat adds one length and gives 1.5. PingPong works on a period of
  // twice the length: -0.5 wraps to 3.5, and 2 - |3.5 - 2| = 0.5. At t = 2 the two differ most, as
  // Repeat is back at 0 while PingPong is at its peak.
  const Case cases[] = {{0.0f, 2.0f, 0.0f, 0.0f},  {1.0f, 2.0f, 1.0f, 1.0f},
                        {2.0f, 2.0f, 0.0f, 2.0f},  {3.0f, 2.0f, 1.0f, 1.0f},
                        {4.0f, 2.0f, 0.0f, 0.0f},  {5.5f, 2.0f, 1.5f, 1.5f},
                        {-0.5f, 2.0f, 1.5f, 0.5f}, {-1.0f, 2.0f, 1.0f, 1.0f},
                        {-3.0f, 2.0f, 1.0f, 1.0f}, {725.0f, 360.0f, 5.0f, 5.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
  }

  struct Angle {
    float current, target, delta;
  };
  // The difference is brought into the range above -180 up to and including 180. So 10 to 350 is
  // 340 - 360 = -20, a half turn reads as 180 from either side, and 0 to 181 becomes -179.
  const Angle angles[] = {{0, 90, 90},    {10, 350, -20}, {350, 10, 20},   {0, 180, 180},
                          {0, -180, 180}, {0, 540, 180},  {720, 0, 0},     {90, -270, 0},
                          {-45, 45, 90},  {179, -179, 2}, {-179, 179, -2}, {0, 181, -179}};
  for (const Angle& a : angles) {
    SCOPED_TRACE(testing::Message() << a.current << " -> " << a.target);
    EXPECT_NEAR(Mathf::DeltaAngle(a.current, a.target), a.delta, 1e-4f);
  }
}

TEST(MathfTest, AngleInterpolationTakesTheShortWay) {
  // Halfway along the 20 degrees from 350 to 10 is 360, which wraps to 0. Plain interpolation of
  // the numbers would give 180.
  EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.5f), 360), 0.0f, 1e-4f);
  // The result is not wrapped: 350 plus the whole 20 degrees stays 370.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2.0f), 370.0f, 1e-4f);  // t clamped
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(10, 350, 5), 5.0f, 1e-4f);
  // A step of 50 covers the 20 degrees that are left, and the answer is the target as it was
  // passed in, 10 and not 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
}

TEST(MathfTest, LerpsClampAndUnclampedFormsDoNot) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 10, 30), 0);  // no division by zero
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 30), 10);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 0, 2), 3);
  // The fraction 0.25 is eased to 0.25 * 0.25 * (3 - 2 * 0.25) = 0.15625.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f);
  // The third argument is a fraction and not a value between the ends, so 3 is clamped to 1 and
  // gives the upper end.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 3), 4);
}

TEST(MathfTest, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  // Negative zero compares equal to zero, so it counts as positive too; a test of the sign bit
  // would give -1.
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
  EXPECT_EQ(Mathf::Sign(1e-30f), 1.0f);
}

TEST(MathfTest, RoundingSendsHalvesToEven) {
  struct Case {
    float in;
    int rounded, floor, ceil;
  };
  // Ties go to the even neighbor, so 0.5 gives 0 and both 1.5 and 2.5 give 2. In the last row
  // floats are 1 apart: adding 0.5 to 10000001 already rounds to 10000002, so rounding by adding a
  // half and taking the floor would fail there.
  const Case cases[] = {{0.5f, 0, 0, 1},
                        {1.5f, 2, 1, 2},
                        {2.5f, 2, 2, 3},
                        {3.5f, 4, 3, 4},
                        {-0.5f, 0, -1, 0},
                        {-1.5f, -2, -2, -1},
                        {-2.5f, -2, -3, -2},
                        {0.49f, 0, 0, 1},
                        {0.51f, 1, 0, 1},
                        {-0.51f, -1, -1, 0},
                        {7.0f, 7, 7, 7},
                        {-7.0f, -7, -7, -7},
                        {1e7f + 1, 10000001, 10000001, 10000001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.rounded);
    // For -0.5 a result of -0.0 also passes, since it compares equal to 0.
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.rounded));
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
  }
}

TEST(MathfTest, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  // A gap of 0.5 is only 5e-7 of a million, so it passes, while 0.001 next to 1 does not.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // The tolerance near zero must be smaller than 1e-30, so a tiny value is not taken for zero.
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(MathfTest, PowersOfTwo) {
  EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
  EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
  EXPECT_FALSE(Mathf::IsPowerOfTwo(96));
  EXPECT_EQ(Mathf::NextPowerOfTwo(65), 128);
  EXPECT_EQ(Mathf::NextPowerOfTwo(64), 64);
  // Zero is not a power of two itself, and the next one up from it is 1.
  EXPECT_EQ(Mathf::NextPowerOfTwo(0), 1);
  // 70 is 6 away from 64 and 58 away from 128, while 120 is 8 away from 128.
  EXPECT_EQ(Mathf::ClosestPowerOfTwo(70), 64);
  EXPECT_EQ(Mathf::ClosestPowerOfTwo(120), 128);
}

// The spring SmoothDamp approximates: x(t) = (x0 + (v0 + w x0) t) e^{-w t}, w = 2 / smoothTime,
// with x measured from the target.
double SpringClosedForm(double x0, double v0, double omega, double t) {
  // At t = 0 this is x0 and its slope is v0 + omega * x0 - omega * x0 = v0, so it starts in the
  // same state as the first SmoothDamp call.
  return (x0 + (v0 + omega * x0) * t) * std::exp(-omega * t);
}

TEST(MathfTest, SmoothDampTracksTheCriticallyDampedSpring) {
  struct Case {
    float start, velocity, target, smoothTime;
  };
  // Velocities chosen so the exact path never crosses the target (where the clamp would cut in).
  const Case cases[] = {
      {10, 0, 0, 0.5f}, {-3, 0, 4, 0.2f}, {2, 5, 0, 1.0f}, {0, 0, 100, 0.3f}, {50, 20, 40, 2.0f}};
  // The step is small so that the error of stepping stays well inside the bound checked below.
  const float dt = 0.001f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start=" << c.start << " v0=" << c.velocity
                                    << " target=" << c.target << " smoothTime=" << c.smoothTime);
    const double omega = 2.0 / c.smoothTime;
    const double x0 = c.start - c.target;
    // Errors are taken relative to the distance to travel, which lets one bound serve a path of
    // 100 units and one of 2. The minimum of 1 keeps a short distance from blowing up the ratio.
    const double scale = std::max(std::abs(x0), 1.0);
    float x = c.start;
    float v = c.velocity;
    double worst = 0;
    // Four smoothing times make omega * t = 8, where a start from rest has about 9 * e^-8, or 0.3
    // percent, of its distance left.
    for (int i = 1; i <= static_cast<int>(4 * c.smoothTime / dt); ++i) {
      // The velocity is passed by reference and carries the motion from one step to the next, so
      // the same variable must be used for the whole run. Infinity switches the speed limit off.
      x = Mathf::SmoothDamp(x, c.target, v, c.smoothTime, Mathf::Infinity, dt);
      const double expected = c.target + SpringClosedForm(x0, c.velocity, omega, i * dt);
      worst = std::max(worst, std::abs(x - expected) / scale);
    }
    EXPECT_LT(worst, 1e-3);
  }
}

TEST(MathfTest, SmoothDampFromRestNeverOvershoots) {
  struct Case {
    float smoothTime, dt;
  };
  // Includes steps far longer than the smoothing time, where the exp fit is crude.
  const Case cases[] = {{0.3f, 1 / 60.0f}, {0.05f, 0.1f}, {0.01f, 0.5f}, {1.0f, 0.02f}};
  // In the third row omega * dt is 200 * 0.5 = 100, so a single step covers nearly the whole way.
  for (const Case& c : cases) {
    for (const float target : {10.0f, -10.0f}) {
      SCOPED_TRACE(testing::Message()
                   << "smoothTime=" << c.smoothTime << " dt=" << c.dt << " target=" << target);
      float x = 0, v = 0, previous = 0;
      for (int i = 0; i < 2000; ++i) {
        // This form has no speed limit, so the fifth argument is the time step; in the
        // six-argument form it is the maximum speed.
        x = Mathf::SmoothDamp(x, target, v, c.smoothTime, c.dt);
        // The path starts at 0, so magnitudes measure progress for both signs of target. This
        // check catches passing the target and the next one catches moving backwards.
        ASSERT_LE(std::abs(x), std::abs(target));
        ASSERT_GE(std::abs(x), std::abs(previous));
        previous = x;
      }
      EXPECT_NEAR(x, target, 1e-3f);
    }
  }
}

TEST(MathfTest, SmoothDampMaxSpeedLimitsTheSpeed) {
  float x = 0, v = 0;
  // A thousand steps of 0.01 s at no more than 2 units per second cover at most 20 units. The time
  // spent getting up to speed keeps the real distance a little below that, and the target of 100
  // is too far away to slow the motion down.
  for (int i = 0; i < 1000; ++i) x = Mathf::SmoothDamp(x, 100, v, 1.0f, 2.0f, 0.01f);
  EXPECT_NEAR(v, 2.0f, 0.02f);
  EXPECT_LT(x, 10 * 2.0f + 0.01f);
  EXPECT_GT(x, 15.0f);
}

TEST(MathfTest, SmoothDampZeroStepChangesNothing) {
  float v = 3;
  // Working out a velocity from a zero time step would divide zero by zero, so both the value and
  // the velocity must come back unchanged.
  EXPECT_EQ(Mathf::SmoothDamp(5, 5, v, 0.3f, 0.0f), 5);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(Mathf::SmoothDamp(1, 5, v, 0.3f, 0.0f), 1);
  EXPECT_TRUE(std::isfinite(v));
}

TEST(MathfTest, SmoothDampAngleWrapsAcross360) {
  struct Case {
    float start, target, expectedEnd, direction;
  };
  // The end value keeps counting past a full turn: 350 + 20 = 370, and -170 - 20 = -190.
  const Case cases[] = {{350, 10, 370, 1}, {10, 350, -10, -1}, {-170, 170, -190, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
    float a = c.start, v = 0;
    for (int i = 0; i < 300; ++i) {
      const float next = Mathf::SmoothDampAngle(a, c.target, v, 0.3f, 1 / 60.0f);
      // Multiplying by the direction makes a right step non-negative whichever way the case turns.
      ASSERT_GE((next - a) * c.direction, 0.0f) << "went the long way at step " << i;
      a = next;
    }
    EXPECT_NEAR(a, c.expectedEnd, 1e-2f);
    EXPECT_NEAR(Mathf::DeltaAngle(a, c.target), 0.0f, 1e-2f);
  }
}

TEST(MathfTest, PerlinNoiseStaysInUnitRangeAndIsSmooth) {
  float lo = 1, hi = 0;
  // The steps 0.37 and 0.41 make the samples land at many different places within the unit cells
  // and not on their corners alone.
  for (float x = -20.0f; x <= 20.0f; x += 0.37f) {
    for (float y = -20.0f; y <= 20.0f; y += 0.41f) {
      const float n = Mathf::PerlinNoise(x, y);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
      // A move of 0.001 may change the value by less than 0.01, which would expose a jump at the
      // border between two cells.
      EXPECT_LT(std::abs(Mathf::PerlinNoise(x + 0.001f, y) - n), 0.01f);
    }
  }
  EXPECT_GT(hi - lo, 0.5f);  // it does vary
  // Gradient noise is zero at whole-number points, and that lies in the middle of the 0 to 1
  // range.
  EXPECT_NEAR(Mathf::PerlinNoise(3, 7), 0.5f, 1e-6f);
  EXPECT_EQ(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(1.3f, 2.7f));
}

// ---------------------------------------------------------------- Vec3 / Vec2

TEST(Vec3Test, NormalizeGivesZeroForTinyVectors) {
  EXPECT_EQ(Vec3::Normalize(Vector3(1e-6f, 0, 0)), Vec3::zero);
  // Each component is small, and the length is 5e-6 * sqrt(3), about 8.7e-6, still treated as
  // zero. The length 2e-5 below is normalized, so the cutoff lies between the two.
  EXPECT_EQ(Vec3::Normalize(Vector3(5e-6f, 5e-6f, 5e-6f)), Vec3::zero);
  EXPECT_EQ(Vec3::Normalize(Vec3::zero), Vec3::zero);
  EXPECT_TRUE(VecNear(Vec3::Normalize(Vector3(2e-5f, 0, 0)), Vec3::right, 1e-6f));
  EXPECT_TRUE(VecNear(Vec3::Normalize(Vector3(3, 4, 0)), Vector3(0.6f, 0.8f, 0), 1e-6f));
  EXPECT_EQ(Vec2::Normalize(Vector2(1e-6f, 0)), Vec2::zero);
  EXPECT_NEAR(Vec2::Normalize(Vector2(0, -7)).y, -1.0f, 1e-6f);
}

TEST(Vec3Test, AngleIsUnsignedAndPreciseAtSmallAngles) {
  struct Case {
    Vector3 a, b;
    float degrees;
  };
  // The inputs need not have unit length, and a zero vector gives 0. The last row is the hard one:
  // the cosine of 1e-4 radians rounds to exactly 1 in float, so taking the arc cosine of a dot
  // product would return 0.
  const Case cases[] = {{Vec3::forward, Vec3::right, 90},
                        {Vec3::forward, Vec3::back, 180},
                        {Vec3::forward, Vec3::forward * 3.0f, 0},
                        {Vec3::forward, Vector3(1, 0, 1), 45},
                        {Vec3::right, Vector3(-1, 1, 0), 135},
                        {Vec3::zero, Vec3::up, 0},
                        {Vec3::right, Vector3(1, 1e-4f, 0), 1e-4f * Mathf::Rad2Deg}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_NEAR(Vec3::Angle(c.a, c.b), c.degrees, 1e-4f);
    EXPECT_NEAR(Vec3::Angle(c.b, c.a), c.degrees, 1e-4f);
  }
  EXPECT_NEAR(Vec2::Angle(Vec2::right, Vector2(-1, -1)), 135.0f, 1e-4f);
}

TEST(Vec3Test, SignedAngleFollowsTheLeftHandedRotation) {
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::left, Vec3::up), -90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::right, Vec3::forward, Vec3::up), -90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::down, Vec3::right), 90.0f, 1e-4f);
  // Consistent with rotating by AngleAxis about the same axis.
  const Vector3 axes[] = {Vec3::up, Vec3::right, Vec3::forward, Vec3::Normalize(Vector3(1, 2, 3))};
  for (const Vector3& axis : axes) {
    // The start vector must be perpendicular to the axis, because only then does the angle between
    // it and its turned copy equal the angle of rotation.
    const Vector3 v = Vec3::Normalize(Vec3::ProjectOnPlane(Vector3(0.3f, -0.7f, 0.5f), axis));
    // The range stops at 170 because at a half turn both signs describe the same result.
    for (float deg = -170.0f; deg <= 170.0f; deg += 17.0f) {
      const Vector3 turned = Quat::AngleAxis(deg, axis) * v;
      EXPECT_NEAR(Vec3::SignedAngle(v, turned, axis), deg, 1e-3f);
    }
  }
  // In 2D, counterclockwise with y up is positive.
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::right, Vec2::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::up, Vec2::right), -90.0f, 1e-4f);
}

TEST(Vec3Test, ProjectionAndReflection) {
  EXPECT_TRUE(VecNear(Vec3::ProjectOnPlane(Vector3(1, 2, 3), Vec3::up), Vector3(1, 0, 3), 1e-6f));
  // The normal needs no unit length: the dot product 10 over the squared length 25, times 5, gives
  // the 2 to take off y.
  EXPECT_TRUE(
      VecNear(Vec3::ProjectOnPlane(Vector3(1, 2, 3), Vector3(0, 5, 0)), Vector3(1, 0, 3), 1e-6f));
  EXPECT_TRUE(VecNear(Vec3::Project(Vector3(1, 2, 3), Vector3(0, 0, 2)), Vector3(0, 0, 3), 1e-6f));
  // A zero direction gives zero, where the formula alone would divide by a squared length of 0.
  EXPECT_EQ(Vec3::Project(Vector3(1, 2, 3), Vec3::zero), Vec3::zero);
  EXPECT_TRUE(VecNear(Vec3::Reflect(Vector3(1, -1, 0), Vec3::up), Vector3(1, 1, 0), 1e-6f));
  // The length 10 is brought down to 5 by halving the vector, while the shorter vector below must
  // come back exactly as it was.
  EXPECT_TRUE(VecNear(Vec3::ClampMagnitude(Vector3(0, 6, 8), 5), Vector3(0, 3, 4), 1e-5f));
  EXPECT_EQ(Vec3::ClampMagnitude(Vector3(0, 1, 1), 5), Vector3(0, 1, 1));
  EXPECT_TRUE(VecNear(Vec3::Cross(Vec3::right, Vec3::up), Vec3::forward, 0));
  EXPECT_EQ(Vec3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
}

TEST(Vec3Test, MovesAndInterpolations) {
  EXPECT_TRUE(
      VecNear(Vec3::MoveTowards(Vec3::zero, Vector3(0, 0, 10), 4), Vector3(0, 0, 4), 1e-6f));
  EXPECT_EQ(Vec3::MoveTowards(Vec3::zero, Vector3(0, 0, 10), 40), Vector3(0, 0, 10));
  EXPECT_EQ(Vec3::Lerp(Vec3::zero, Vec3::one, 3), Vec3::one);
  EXPECT_EQ(Vec3::LerpUnclamped(Vec3::zero, Vec3::one, 3), Vector3(3));

  // Direction along the arc, length linearly.
  const float h = std::sqrt(0.5f);
  // The lengths 1 and 3 average to 2, and the direction is halfway through the quarter turn. Plain
  // interpolation would give a shorter vector, leaning towards the longer input.
  EXPECT_TRUE(VecNear(Vec3::Slerp(Vec3::forward, Vec3::right * 3.0f, 0.5f), Vector3(h, 0, h) * 2.0f,
                      1e-5f));
  EXPECT_TRUE(
      VecNear(Vec3::Slerp(Vec3::forward, Vec3::right * 3.0f, 5), Vec3::right * 3.0f, 1e-5f));
  // Opposite vectors define no plane to turn in, so only the length and the right angle to the
  // start are checked, not which way the result points.
  const Vector3 across = Vec3::Slerp(Vec3::right, Vec3::left, 0.5f);
  EXPECT_NEAR(Vec3::Magnitude(across), 1.0f, 1e-5f);
  EXPECT_NEAR(Vec3::Dot(across, Vec3::right), 0.0f, 1e-5f);

  // The angle limit is in radians. A quarter turn is cut to PI / 4, and the length grows from 2 by
  // at most 1 to reach 3.
  const Vector3 turned =
      Vec3::RotateTowards(Vec3::forward * 2.0f, Vec3::right * 4.0f, Mathf::PI / 4, 1.0f);
  EXPECT_TRUE(VecNear(turned, Vector3(h, 0, h) * 3.0f, 1e-5f));
  // Both limits exceed what is left, 90 degrees and 0.5 in length, so the result lands on the
  // target without passing it.
  EXPECT_TRUE(VecNear(Vec3::RotateTowards(Vec3::forward, Vec3::right * 1.5f, Mathf::PI, 10),
                      Vec3::right * 1.5f, 1e-5f));
  // Any perpendicular axis will do for opposite vectors, but the turn must still be the full 0.1
  // radians and not stall.
  const Vector3 opposite = Vec3::RotateTowards(Vec3::forward, Vec3::back, 0.1f, 0);
  EXPECT_NEAR(Vec3::Angle(Vec3::forward, opposite), 0.1f * Mathf::Rad2Deg, 1e-3f);
}

TEST(Vec3Test, SmoothDampMatchesTheScalarSpringAndSettles) {
  const Vector3 dir = Vec3::Normalize(Vector3(1, -2, 2));
  Vector3 p = Vec3::zero, pv = Vec3::zero;
  float s = 0, sv = 0;
  for (int i = 0; i < 600; ++i) {
    // From rest the motion stays on the line to the target, so the vector must equal the direction
    // times the scalar result at each step. The run lasts 10 s, or 25 smoothing times.
    p = Vec3::SmoothDamp(p, dir * 12.0f, pv, 0.4f, 1 / 60.0f);
    s = Mathf::SmoothDamp(s, 12.0f, sv, 0.4f, 1 / 60.0f);
    ASSERT_TRUE(VecNear(p, dir * s, 1e-4f)) << "step " << i;
    ASSERT_LE(Vec3::Magnitude(p), 12.0f + 1e-4f);
  }
  EXPECT_TRUE(VecNear(p, dir * 12.0f, 1e-3f));
  Vector3 v(1, 2, 3);
  EXPECT_EQ(Vec3::SmoothDamp(Vec3::one, Vec3::zero, v, 0.4f, 0.0f), Vec3::one);
}

// ---------------------------------------------------------------- Quat

TEST(QuatTest, EulerAppliesZThenXThenY) {
  struct Case {
    Vector3 euler, in, out;
  };
  // The rows with two angles fix the order. For (90, 0, 90) the Z turn takes right to up and the X
  // turn then takes up to forward; with X first, right would stay put and end at up.
  const Case cases[] = {
      {{0, 90, 0}, Vec3::forward, Vec3::right},  {{0, 90, 0}, Vec3::right, Vec3::back},
      {{90, 0, 0}, Vec3::forward, Vec3::down},   {{90, 0, 0}, Vec3::up, Vec3::forward},
      {{0, 0, 90}, Vec3::right, Vec3::up},       {{0, 0, 90}, Vec3::up, Vec3::left},
      {{90, 0, 90}, Vec3::right, Vec3::forward},  // Z before X
      {{90, 90, 0}, Vec3::up, Vec3::right},       // X before Y
      {{0, 90, 90}, Vec3::right, Vec3::up},       // Z before Y
      {{-90, 0, 0}, Vec3::forward, Vec3::up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
    EXPECT_TRUE(VecNear(Quat::Euler(c.euler) * c.in, c.out, 1e-6f));
    EXPECT_TRUE(
        VecNear(Quat::Mul(Quat::Euler(c.euler.x, c.euler.y, c.euler.z), c.in), c.out, 1e-6f));
  }
  const Quaternion q = Quat::Euler(30, 40, 50);
  // In a product the rightmost rotation acts first, so this spells out Z, then X, then Y.
  EXPECT_TRUE(SameRotation(q, Quat::Euler(0, 40, 0) * Quat::Euler(30, 0, 0) * Quat::Euler(0, 0, 50),
                           1e-4f));
}

TEST(QuatTest, EulerAnglesReadBackInRange) {
  struct Case {
    Vector3 in, expected;
  };
  // The pitch reads back as 0 to 90 or 270 to 360. An input of 100 goes over the top, so it comes
  // back as 180 - 100 = 80 with yaw and roll both turned by 180.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{45, 190, 300}, {45, 190, 300}},
      {{89, 10, 20}, {89, 10, 20}},
      {{-90, 30, 0}, {270, 30, 0}},
      {{90, 30, 0}, {90, 30, 0}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 720, -360}, {0, 0, 0}},
      {{100, 0, 0}, {80, 180, 180}},
      {{0, 0, 180}, {0, 0, 180}},
      {{0, 180, 0}, {0, 180, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    const Vector3 e = Quat::EulerAngles(Quat::Euler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      // Compared as angles, so a read-back just below 360 still matches an expected 0.
      EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.expected[i]), 0.0f, 2e-3f) << "axis " << i;
    }
  }
  // A hair below zero must not come back as 360.
  const Vector3 e = Quat::EulerAngles(Quat::Euler(-1e-5f, -1e-6f, -1e-5f));
  for (int i = 0; i < 3; ++i) EXPECT_LT(e[i], 360.0f);
}

TEST(QuatTest, EulerAnglesRoundTripIncludingGimbalLock) {
  std::vector<Vector3> inputs;
  // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
  Rng rng(1234);
  for (int i = 0; i < 500; ++i) {
    inputs.emplace_back(rng.Range(-400.0f, 400.0f), rng.Range(-400.0f, 400.0f),
                        rng.Range(-400.0f, 400.0f));
  }
  // Near a pitch of 90 or -90, yaw and roll turn about almost the same axis, so only their
  // combination can be recovered. These pitches sit on and close to both sides of that point.
  for (const float pitch : {89.9f, 89.99f, 89.999f, 90.0f, 90.001f, -89.99f, -90.0f, 270.0f}) {
    for (const float other : {0.0f, 17.0f, -123.0f, 271.0f}) {
      inputs.emplace_back(pitch, other, 33.0f);
      inputs.emplace_back(pitch, 33.0f, other);
    }
  }
  for (const Vector3& in : inputs) {
    const Quaternion q = Quat::Euler(in);
    const Vector3 e = Quat::EulerAngles(q);
    SCOPED_TRACE(testing::Message()
                 << "Euler(" << in.x << ", " << in.y << ", " << in.z << ") read back as (" << e.x
                 << ", " << e.y << ", " << e.z << ")");
    for (int i = 0; i < 3; ++i) {
      ASSERT_GE(e[i], 0.0f);
      ASSERT_LT(e[i], 360.0f);
    }
    // The angles may differ from the input, but the rotation built from them must be the same.
    ASSERT_TRUE(SameRotation(Quat::Euler(e), q, 2e-3f));
  }
}

// The yaw alone is the y of the full read-back to the last bit, gimbal lock included.
TEST(QuatTest, EulerYawIsEulerAnglesY) {
  // The list also holds a quaternion of length 2 and one of all zeros. They are not unit
  // rotations, but the two functions must agree on them as well.
  std::vector<Quaternion> qs = {Quat::identity, Quaternion(0.5f, 0.5f, 0.5f, 0.5f),
                                Quaternion(2, 0, 0, 0), Quaternion(0, 0, 0, 0)};
  Rng rng(99);
  for (int i = 0; i < 300; ++i)
    qs.push_back(Quat::Euler(rng.Range(-400.0f, 400.0f), rng.Range(-400.0f, 400.0f),
                             rng.Range(-400.0f, 400.0f)));
  for (const float pitch : {89.999f, 90.0f, -90.0f, 270.0f})
    for (const float yaw : {0.0f, 17.0f, -123.0f}) qs.push_back(Quat::Euler(pitch, yaw, 33.0f));
  for (const Quaternion& q : qs) {
    SCOPED_TRACE(testing::Message() << q.w << " " << q.x << " " << q.y << " " << q.z);
    const float full = Quat::EulerAngles(q).y, alone = Quat::EulerYaw(q);
    // Comparing bytes tells 0 from -0 and accepts two identical NaNs, neither of which == would
    // do.
    ASSERT_EQ(std::memcmp(&full, &alone, sizeof(float)), 0) << full << " vs " << alone;
  }
}

// Zero angles skip their sine and cosine; the rotation must be the three turns' product to the
// last bit, signed zeros included.
TEST(QuatTest, EulerIsTheProductOfItsThreeTurns) {
  // The plain way to build the rotation, with no shortcut for zero, to compare against.
  auto reference = [](float x, float y, float z) {
    return glm::angleAxis(y * Mathf::Deg2Rad, Vec3::up) *
           glm::angleAxis(x * Mathf::Deg2Rad, Vec3::right) *
           glm::angleAxis(z * Mathf::Deg2Rad, Vec3::forward);
  };
  // 1e-30 is close to zero but is not zero, so it must not be skipped. The three loops try all 729
  // combinations, so each axis meets each kind of zero.
  const float angles[] = {0.0f, -0.0f, 1e-30f, 17.0f, -123.5f, 90.0f, 180.0f, 359.9f, 1e4f};
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) {
        SCOPED_TRACE(testing::Message() << "Euler(" << x << ", " << y << ", " << z << ")");
        const Quaternion q = Quat::Euler(x, y, z), want = reference(x, y, z);
        ASSERT_EQ(std::memcmp(&q, &want, sizeof(Quaternion)), 0);
      }
}

// Unit axes skip the normalization; the rotation must be the normalized axis's to the last bit.
TEST(QuatTest, AngleAxisAboutAUnitAxisIsTheNormalizedAxiss) {
  // The list mixes exact unit axes, axes normalized with rounding, one a single float step longer
  // than 1 and one of length 2. They lie on both sides of the decision to skip the normalization.
  const Vector3 axes[] = {Vec3::up,
                          Vec3::right,
                          Vec3::forward,
                          -Vec3::up,
                          Vector3(0.6f, 0.8f, 0),
                          Vec3::Normalize(Vector3(1, 2, 3)),
                          Vec3::Normalize(Vector3(-0.3f, 0.1f, 7)),
                          Vector3(0, 1.0000001f, 0),
                          Vector3(0, 2, 0)};
  for (const Vector3& axis : axes) {
    for (const float degrees : {0.0f, -0.0f, 13.0f, -90.0f, 359.5f, 1234.5f}) {
      SCOPED_TRACE(testing::Message() << "(" << axis.x << ", " << axis.y << ", " << axis.z
                                      << ") by " << degrees);
      const Quaternion q = Quat::AngleAxis(degrees, axis);
      const Quaternion want = glm::angleAxis(degrees * Mathf::Deg2Rad, Vec3::Normalize(axis));
      ASSERT_EQ(std::memcmp(&q, &want, sizeof(Quaternion)), 0);
    }
  }
}

TEST(QuatTest, LookRotationPointsForwardAndKeepsUp) {
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::forward), Quat::identity, 1e-4f));
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::right), Quat::Euler(0, 90, 0), 1e-4f));
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::down), Quat::Euler(90, 0, 0), 1e-4f));
  // A zero direction has nothing to look at and gives the identity.
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::zero), Quat::identity, 0));

  const Vector3 dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.01f}, {3, 0, -3}};
  for (const Vector3& dir : dirs) {
    const Quaternion q = Quat::LookRotation(dir);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * Vec3::forward, Vec3::Normalize(dir), 1e-5f));
    const Vector3 up = q * Vec3::up;
    EXPECT_NEAR(Vec3::Dot(q * Vec3::right, Vec3::up), 0.0f, 1e-5f);  // no roll
    // An upside-down result would pass the roll check above, since its right axis is level too;
    // this rules it out.
    EXPECT_GT(up.y, 0.0f);
  }
  // Rolled by a custom up.
  const Quaternion rolled = Quat::LookRotation(Vec3::forward, Vec3::right);
  // This up is already perpendicular to forward, so it can be met exactly.
  EXPECT_TRUE(VecNear(rolled * Vec3::up, Vec3::right, 1e-5f));

  // Forward parallel to up still points where asked.
  for (const Vector3& dir : {Vec3::up, Vec3::down * 2.0f}) {
    // Forward and up on one line have a zero cross product, so the right axis must come from
    // elsewhere. The roll is then arbitrary and is not checked.
    const Quaternion q = Quat::LookRotation(dir, Vec3::up);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * Vec3::forward, Vec3::Normalize(dir), 1e-5f));
  }
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::forward, Vec3::zero), Quat::identity, 1e-4f));
}

TEST(QuatTest, FromToRotationTakesFromOntoTo) {
  struct Case {
    Vector3 from, to;
  };
  // Lengths do not matter here. Opposite vectors can be joined by a half turn about many axes, so
  // the test asks only where the first vector ends up. The last row is a tiny turn, where
  // precision is easily lost.
  const Case cases[] = {{Vec3::forward, Vec3::right}, {Vec3::up, Vec3::down},
                        {Vec3::right, Vec3::left},    {Vec3::forward, Vec3::back * 3.0f},
                        {{1, 2, 3}, {1, 2, 3}},       {{1, 2, 3}, {-3, 0.5f, 2}},
                        {{0, 0, 1}, {1e-4f, 0, 1}}};
  for (const Case& c : cases) {
    const Quaternion q = Quat::FromToRotation(c.from, c.to);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * Vec3::Normalize(c.from), Vec3::Normalize(c.to), 1e-5f));
  }
  EXPECT_TRUE(
      SameRotation(Quat::FromToRotation(Vec3::forward, Vec3::right), Quat::Euler(0, 90, 0), 1e-4f));
  EXPECT_TRUE(SameRotation(Quat::FromToRotation(Vec3::zero, Vec3::right), Quat::identity, 0));
}

TEST(QuatTest, AngleAxisAndAngle) {
  EXPECT_TRUE(VecNear(Quat::AngleAxis(90, Vec3::up) * Vec3::forward, Vec3::right, 1e-6f));
  // The axis is normalized first, so its length does not change the angle.
  EXPECT_TRUE(VecNear(Quat::AngleAxis(90, Vec3::up * 5.0f) * Vec3::forward, Vec3::right, 1e-6f));
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(90, Vec3::zero), Quat::identity, 0));
  float deg;
  Vector3 axis;
  // The axis comes back with unit length. A turn of -70 about forward would be the same rotation,
  // so the test also fixes which of the two is returned.
  Quat::ToAngleAxis(Quat::AngleAxis(70, Vector3(0, 0, -2)), deg, axis);
  EXPECT_NEAR(deg, 70, 1e-3f);
  EXPECT_TRUE(VecNear(axis, Vec3::back, 1e-5f));

  const Quaternion q = Quat::Euler(10, 20, 30);
  EXPECT_NEAR(Quat::Angle(Quat::identity, Quat::Euler(0, 90, 0)), 90, 1e-3f);
  EXPECT_NEAR(Quat::Angle(q, -q), 0, 1e-3f);  // same orientation
  // The cosine of half of 0.01 degrees rounds to 1 in float, so an angle taken from the arc cosine
  // of the dot product would be 0 here.
  EXPECT_NEAR(Quat::Angle(q, q * Quat::AngleAxis(0.01f, Vec3::up)), 0.01f, 1e-4f);
  // 270 degrees one way is 90 the other, and the smaller angle is reported.
  EXPECT_NEAR(Quat::Angle(Quat::identity, Quat::Euler(0, 270, 0)), 90, 1e-3f);
  EXPECT_TRUE(VecNear(Quat::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), 1e-5f));
}

TEST(QuatTest, SlerpAndRotateTowards) {
  const Quaternion a = Quat::identity;
  const Quaternion b = Quat::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0), 1e-3f));
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 2), b, 1e-3f));
  // Going twice as far as the 90 degree turn gives 180, while the clamped form above stops at 90.
  EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(a, b, 2), Quat::Euler(0, 180, 0), 1e-3f));
  EXPECT_TRUE(SameRotation(Quat::Lerp(a, b, 1), b, 1e-3f));
  EXPECT_TRUE(IsUnit(Quat::Lerp(a, b, 0.3f)));
  // The short way round, whichever sign the inputs carry.
  EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0), 0.5f),
                           Quat::identity, 1e-3f));
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, -b, 0.5f), Quat::Euler(0, 45, 0), 1e-3f));

  const Quaternion q = Quat::Euler(12, 34, 56);
  // Almost the same rotation as q. Slerp divides by the sine of the angle between its inputs,
  // which is close to zero here and would spoil the result if used as it is.
  const Quaternion nearly = Quat::Normalize(Quaternion(q.w + 1e-7f, q.x, q.y - 1e-7f, q.z));
  for (const Quaternion& other : {q, nearly, -q}) {
    for (const float t : {0.0f, 0.5f, 1.0f}) {
      EXPECT_TRUE(IsUnit(Quat::Slerp(q, other, t)));
      // With t up to 3 this also covers going past the end between nearly equal rotations.
      EXPECT_TRUE(IsUnit(Quat::SlerpUnclamped(q, other, t * 3)));
      EXPECT_TRUE(IsUnit(Quat::Lerp(q, other, t)));
      EXPECT_TRUE(SameRotation(Quat::Slerp(q, other, t), q, 1e-3f));
    }
  }

  // The step is in degrees here, unlike the radians of the vector form.
  EXPECT_NEAR(Quat::Angle(a, Quat::RotateTowards(a, b, 30)), 30, 1e-3f);
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 200), b, 1e-3f));
  // With no angle between the inputs there is no direction to turn in, yet the result must stay a
  // unit quaternion.
  EXPECT_TRUE(IsUnit(Quat::RotateTowards(q, q, 5)));
  EXPECT_TRUE(SameRotation(Quat::Normalize(Quaternion(0, 0, 0, 0)), Quat::identity, 0));
}

// ---------------------------------------------------------------- Mat4

TEST(Mat4Test, TrsComposesAndInverts) {
  const Vector3 pos(1, 2, 3), scale(2, 0.5f, 3);
  const Quaternion rot = Quat::Euler(20, 70, -35);
  const Matrix4x4 m = Mat4::TRS(pos, rot, scale);
  const Vector3 p(0.3f, -1, 4);
  // The point is scaled first, then rotated, then moved, and the right-hand side does the same by
  // hand.
  EXPECT_TRUE(VecNear(Mat4::MultiplyPoint(m, p), rot * (scale * p) + pos, 1e-5f));
  EXPECT_TRUE(VecNear(Mat4::MultiplyPoint3x4(m, p), rot * (scale * p) + pos, 1e-5f));
  // A direction has no place in space, so the translation is left out.
  EXPECT_TRUE(VecNear(Mat4::MultiplyVector(m, p), rot * (scale * p), 1e-5f));

  const Matrix4x4 inv = Mat4::InverseTRS(pos, rot, scale);
  EXPECT_TRUE(VecNear(Mat4::MultiplyPoint(inv, Mat4::MultiplyPoint(m, p)), p, 1e-5f));
  const Matrix4x4 general = Mat4::Inverse(m);
  for (int c = 0; c < 4; ++c) {
    // The first index is the column and the second the row. The shortcut inverse must match the
    // general one in each element.
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(inv[c][r], general[c][r], 1e-5f);
  }
  // A scale of 0 on y has no inverse, but the result must stay free of infinities and NaN so that
  // they cannot spread into other transforms.
  const Matrix4x4 flat = Mat4::InverseTRS(pos, rot, Vector3(1, 0, 1));
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(flat[c][r]));
  }
}

TEST(Mat4Test, HierarchyAndDecomposition) {
  const Matrix4x4 parent = Mat4::TRS({0, 5, 0}, Quat::Euler(0, 90, 0), Vector3(2));
  const Matrix4x4 child = Mat4::TRS({0, 0, 1}, Quat::Euler(0, 90, 0), Vec3::one);
  // The child's offset (0, 0, 1) is doubled by the parent's scale, turned from forward to right,
  // and added to (0, 5, 0), which gives (2, 5, 0). The two quarter turns add up to 180 degrees.
  const Matrix4x4 world = parent * child;
  // The child sits 2 m to the parent's right and faces back.
  EXPECT_TRUE(VecNear(Mat4::GetPosition(world), Vector3(2, 5, 0), 1e-5f));
  EXPECT_TRUE(SameRotation(Mat4::GetRotation(world), Quat::Euler(0, 180, 0), 1e-3f));
  EXPECT_TRUE(VecNear(Mat4::GetLossyScale(world), Vector3(2), 1e-5f));

  const Quaternion rot = Quat::Euler(-15, 200, 40);
  // One negative scale mirrors the matrix, which a rotation alone cannot express. The
  // decomposition has to put the minus sign back on x and still return the original rotation.
  const Matrix4x4 mirrored = Mat4::TRS({4, 5, 6}, rot, {-2, 3, 4});
  EXPECT_TRUE(VecNear(Mat4::GetLossyScale(mirrored), Vector3(-2, 3, 4), 1e-5f));
  EXPECT_TRUE(SameRotation(Mat4::GetRotation(mirrored), rot, 1e-3f));
}

// ---------------------------------------------------------------- Color

TEST(ColorMathTest, HsvConversions) {
  struct Case {
    float h, s, v;
    Color rgb;
  };
  // The last row lies halfway between red and yellow, since 1/12 of the circle is half of a sixth,
  // so green is 0.8 * 0.5 = 0.4. In the half-saturated row the lowest channel is 1 * (1 - 0.5) =
  // 0.5.
  const Case cases[] = {{0, 1, 1, Color::red()},
                        {1.0f / 3, 1, 1, Color::green()},
                        {2.0f / 3, 1, 1, Color::blue()},
                        {5.0f / 6, 1, 1, Color::magenta()},
                        {0.5f, 0.5f, 1, Color(0.5f, 1, 1)},
                        {0, 0, 0.25f, Color(0.25f, 0.25f, 0.25f)},
                        {1.0f / 12, 1, 0.8f, Color(0.8f, 0.4f, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hsv " << c.h << " " << c.s << " " << c.v);
    const Color rgb = Color::HSVToRGB(c.h, c.s, c.v);
    EXPECT_NEAR(rgb.r, c.rgb.r, 1e-5f);
    EXPECT_NEAR(rgb.g, c.rgb.g, 1e-5f);
    EXPECT_NEAR(rgb.b, c.rgb.b, 1e-5f);
    EXPECT_EQ(rgb.a, 1);
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    // Gray has no hue, so 0 is expected for it.
    EXPECT_NEAR(h, c.s > 0 ? c.h : 0, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
  }
  // A hue of 1 is a full circle and gives red again, like 0.
  const Color wrapped = Color::HSVToRGB(1.0f, 1, 1);
  EXPECT_NEAR(wrapped.r, 1, 1e-5f);
  EXPECT_NEAR(wrapped.g, 0, 1e-5f);
  // With false as the last argument, a brightness of 2 is limited to 1.
  EXPECT_EQ(Color::HSVToRGB(0, 0, 2, false), Color::white());
}

TEST(ColorMathTest, LerpVectorAndGrayscale) {
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
  // Alpha is interpolated like the other channels, from 0 to 0.5.
  EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color::LerpUnclamped(Color::black(), Color(0.5f, 0.5f, 0.5f), 2), Color::white());
  EXPECT_EQ(Color::FromVector4(Color(0.1f, 0.2f, 0.3f, 0.4f).ToVector4()),
            Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_NEAR(Color::white().grayscale(), 1, 1e-6f);
  EXPECT_NEAR(Color::red().grayscale(), 0.299f, 1e-6f);
}

TEST(ColorMathTest, HtmlStrings) {
  struct Case {
    const char* text;
    Color expected;
  };
  // In the short forms each digit is doubled, so f80 means FF8800, where green is 0x88 and not
  // 0x80. A fourth or fourth pair of digits is alpha, which is 1 when left out, and the # is
  // optional.
  const Case good[] = {{"#FF8000", Color(1, 128 / 255.0f, 0)},
                       {"ff8000", Color(1, 128 / 255.0f, 0)},
                       {"#f80", Color(1, 0x88 / 255.0f, 0)},
                       {"#FF000080", Color(1, 0, 0, 128 / 255.0f)},
                       {"#0f08", Color(0, 1, 0, 0x88 / 255.0f)}};
  for (const Case& c : good) {
    SCOPED_TRACE(c.text);
    Color out;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, out));
    EXPECT_EQ(out, c.expected);
  }
  for (const char* bad : {"", "#", "#12345", "#GG0000", "red"}) {
    Color out = Color::blue();
    EXPECT_FALSE(ColorUtility::TryParseHtmlString(bad, out)) << bad;
    // The output starts as blue in each round, to show that a failed parse leaves it untouched.
    EXPECT_EQ(out, Color::blue());
  }
  // 0.5 * 255 = 127.5 is rounded up to 128, which is 80 in hex; cutting off the fraction would
  // give 7F.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
  // Channels outside 0 to 1 are limited first, so 2 gives FF and -1 gives 00, while 0.2 * 255 = 51
  // is 33 in hex.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(2, -1, 0.2f, 1)), "FF0033FF");
}

}  // namespace
}  // namespace engine
