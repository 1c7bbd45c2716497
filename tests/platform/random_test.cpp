/*
 * Checks the engine's random generator through gtest: repeatable sequences, separation of own
 * generators from the global one, range limits and geometric shapes. The Random calls share one
 * global state, so each test that draws from it seeds it first and does not depend on test order.
 * Fixed seeds also make the statistical checks repeat the same draws on each run.
 */
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Mixes four kinds of draw, 200 floats in total, so a sequence matches only if each kind advances
// the global state identically. The caller must seed first.
std::vector<float> Draw() {
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(Random::value());
    out.push_back(static_cast<float>(Random::Range(-100, 100)));
    out.push_back(Random::Range(-5.0f, 5.0f));
    out.push_back(Random::onUnitSphere().x);
  }
  return out;
}

TEST(RandomTest, SameSeedSameSequence) {
  Random::InitState(42);
  const std::vector<float> first = Draw();
  Random::InitState(42);
  EXPECT_EQ(Draw(), first);
  Random::InitState(43);
  EXPECT_NE(Draw(), first);

  Random::InitState(7);
  // The state is saved before the draw, so restoring it must replay that same value.
  const Rng::State saved = Random::state();
  const float a = Random::value();
  Random::setState(saved);
  EXPECT_EQ(Random::value(), a);
}

TEST(RandomTest, OwnGeneratorsAreIndependent) {
  Rng a(99), b(99);
  Random::InitState(99);
  std::vector<int> fromA;
  for (int i = 0; i < 100; ++i) {
    fromA.push_back(a.Range(0, 1000));
    Random::value();  // must not disturb a or b
  }
  std::vector<int> fromB;
  for (int i = 0; i < 100; ++i) fromB.push_back(b.Range(0, 1000));
  EXPECT_EQ(fromA, fromB);
  // Seeding the global one the same way gives the same numbers as an own generator.
  Random::InitState(99);
  EXPECT_EQ(Random::Range(0, 1000), fromA[0]);
}

TEST(RandomTest, IntRangeExcludesTheUpperBound) {
  Random::InitState(1);
  struct Case {
    int min, max;
  };
  for (const Case c : {Case{0, 5}, Case{-3, 2}, Case{10, 11}, Case{-1000, 1000}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    // One counter per allowed value: -3..2 gives 5 slots, with -3 in slot 0.
    std::vector<int> seen(static_cast<size_t>(c.max - c.min), 0);
    for (int i = 0; i < 20000; ++i) {
      const int r = Random::Range(c.min, c.max);
      ASSERT_GE(r, c.min);
      ASSERT_LT(r, c.max);
      ++seen[static_cast<size_t>(r - c.min)];
    }
    // Narrow ranges expect thousands of hits per value; -1000..1000 averages only 10, so a miss
    // there could be chance.
    if (seen.size() <= 10) {
      for (int count : seen) EXPECT_GT(count, 0);
    }
  }
  // Empty and reversed ranges return the first argument.
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    // This span does not fit in an int, so computing max - min in int would overflow.
    const int r = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(r, INT_MAX);
  }
  Rng own(5);
  EXPECT_EQ(own.Range(-4, -4), -4);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
  Random::InitState(2);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float r = Random::Range(0.1f, 0.3f);
    ASSERT_GE(r, 0.1f);
    ASSERT_LE(r, 0.3f);
    const float reversed = Random::Range(5.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 5.0f);
  }
  // About 20 of 20000 uniform draws should land this close to each end.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, ShapesStayOnOrInsideTheirBounds) {
  Random::InitState(3);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-5f);
    ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-6f);
    ASSERT_NEAR(glm::length(Random::rotation()), 1.0f, 1e-5f);
  }
  // onUnitSphere covers both hemispheres of each axis.
  std::array<int, 6> sides{};
  for (int i = 0; i < 600; ++i) {
    const Vector3 p = Random::onUnitSphere();
    // Slots pair up by axis: positive y goes to 3, while zero or negative y goes to 2.
    for (int axis = 0; axis < 3; ++axis) ++sides[axis * 2 + (p[axis] > 0 ? 1 : 0)];
  }
  // An even spread gives about 300 per side, so 200 leaves wide room for chance.
  for (int count : sides) EXPECT_GT(count, 200);
}

}  // namespace
}  // namespace engine
