/*
 * Checks the animation curve's evaluation and key editing against values worked out by hand. Keys
 * are written as time, value, in-tangent and out-tangent. Each test builds its own curves, so none
 * depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/animation_curve.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurveTest, HermiteUsesLeftOutAndRightInTangents) {
  // The left key's in-tangent and the right key's out-tangent belong to other segments.
  const AnimationCurve curve{{0, 1, 99, 3}, {2, 0, -1, -99}};
  struct Case {
    float t, value;
  };
  // Hand-computed: width 2, so m0 = 6 and m1 = -2 in unit-segment terms.
  const Case cases[] = {{0.0f, 1.0f}, {0.5f, 1.78125f}, {1.0f, 1.5f}, {1.5f, 0.71875f}, {2.0f, 0}};
  // At t = 0.5 the unit parameter is 0.25. The Hermite weights 0.84375, 0.140625 and -0.046875 on
  // the left value 1, m0 and m1 give 0.84375 + 0.84375 + 0.09375 = 1.78125; the right value is
  // zero and adds nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-5f);
  }
}

TEST(AnimationCurveTest, TangentsAreSlopesScaledByTheSegmentWidth) {
  // Keys on a straight line with the line's slope as tangents reproduce the line exactly.
  const AnimationCurve curve{{10, 0, 1, 1}, {14, 4, 1, -2}, {15, 2, -2, -2}};
  // The first segment is 4 wide, so tangents left unscaled would give 0.71875 here instead of 1.
  EXPECT_NEAR(curve.Evaluate(11), 1.0f, 1e-5f);
  EXPECT_NEAR(curve.Evaluate(13.5f), 3.5f, 1e-5f);
  // Past the corner the middle key's out-tangent counts: 4 - 2 * 0.25 = 3.5.
  EXPECT_NEAR(curve.Evaluate(14.25f), 3.5f, 1e-5f);
  EXPECT_NEAR(curve.Evaluate(14.75f), 2.5f, 1e-5f);
}

TEST(AnimationCurveTest, HeldFlatOutsideTheKeys) {
  const AnimationCurve curve{{1, 5, 0, 10}, {3, -2, 10, 0}};
  EXPECT_EQ(curve.Evaluate(-100), 5);
  EXPECT_EQ(curve.Evaluate(1), 5);
  EXPECT_EQ(curve.Evaluate(3), -2);
  EXPECT_EQ(curve.Evaluate(1e9f), -2);
  // Ordered comparisons with NaN are false, yet the result must be the first key's value and not
  // NaN.
  EXPECT_EQ(curve.Evaluate(std::nanf("")), 5);

  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
  const AnimationCurve single{{2, 7}};
  EXPECT_EQ(single.Evaluate(-1), 7);
  EXPECT_EQ(single.Evaluate(2), 7);
  EXPECT_EQ(single.Evaluate(9), 7);
}

TEST(AnimationCurveTest, InfiniteTangentMakesAStep) {
  const AnimationCurve curve{{0, 1, 0, kInf}, {1, 3, 0, 0}};
  // Infinity put through the Hermite sum would not give a finite value, so the segment holds 1
  // right up to the next key's time.
  EXPECT_EQ(curve.Evaluate(0.5f), 1);
  EXPECT_EQ(curve.Evaluate(0.999f), 1);
  EXPECT_EQ(curve.Evaluate(1), 3);
}

TEST(AnimationCurveTest, AddKeyKeepsKeysSorted) {
  AnimationCurve curve;
  // AddKey returns the index where the key lands, so time 0 going in front of time 2 also gives 0.
  EXPECT_EQ(curve.AddKey(2, 20), 0);
  EXPECT_EQ(curve.AddKey(0, 0), 0);
  EXPECT_EQ(curve.AddKey(1, 10), 1);
  EXPECT_EQ(curve.AddKey(Keyframe{5, 50, 1, 1}), 3);
  EXPECT_EQ(curve.AddKey(1, 99), -1);  // a key already sits there
  ASSERT_EQ(curve.length(), 4);
  EXPECT_EQ(curve.keys[0].time, 0);
  EXPECT_EQ(curve.keys[1].value, 10);
  EXPECT_EQ(curve.keys[2].time, 2);
  EXPECT_EQ(curve.keys[3], (Keyframe{5, 50, 1, 1}));

  // The old key no longer counts in the returned index: times 0, 1, 2, 5 become 1, 2, 3, 5, which
  // puts time 3 at 2.
  EXPECT_EQ(curve.MoveKey(0, Keyframe{3, 30}), 2);
  EXPECT_EQ(curve.keys[2].value, 30);
  EXPECT_EQ(curve.MoveKey(0, Keyframe{5, 0}), -1);  // clash: nothing changes
  EXPECT_EQ(curve.keys[0].time, 1);
  curve.RemoveKey(0);
  // An index past the end removes nothing.
  curve.RemoveKey(10);
  EXPECT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys[0].time, 2);

  const AnimationCurve unsorted{{3, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(unsorted.keys[0].time, 1);
  EXPECT_EQ(unsorted.keys[2].time, 3);
  EXPECT_EQ(unsorted.Evaluate(1), 1);
}

TEST(AnimationCurveTest, Factories) {
  const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
  for (float t = 0; t <= 2; t += 0.125f) EXPECT_NEAR(linear.Evaluate(t), 2 * t, 1e-5f) << t;
  EXPECT_EQ(linear.Evaluate(3), 4);

  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  const AnimationCurve wide = AnimationCurve::EaseInOut(2, 10, 6, 30);
  // Time 3 is a quarter of the way from 2 to 6, so the value is 13.125.
  EXPECT_NEAR(wide.Evaluate(3), 10 + 20 * 0.15625f, 1e-4f);

  const AnimationCurve constant = AnimationCurve::Constant(0, 1, 3);
  for (const float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_EQ(constant.Evaluate(t), 3);

  // Two keys cannot share a time, so only the first, with value 2, remains.
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).length(), 1);
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Evaluate(0), 2);
}

}  // namespace
}  // namespace engine
