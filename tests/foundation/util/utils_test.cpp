/*
 * Checks the small helpers for lists, numbers, bytes, random values, rotations, scene objects,
 * JSON and springs against worked values. Pure calculations mostly use plain TEST cases and
 * tables, while tests that need scene objects, routines or the engine's random state mostly run on
 * the engine fixture. Random helpers are seeded first, so their results can be repeated. Scene
 * tests build objects, step a chosen number of frames and then look at what is left or where it
 * moved. The spring tests work out one step by hand and expect it again under another frame time.
 */
#include "foundation/util/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/util/deactivate_on_awake.h"
#include "foundation/profile/json_utility_arrays.h"
#include "foundation/util/list_extension.h"
#include "foundation/util/orvale_utils.h"
#include "foundation/util/quaternion_extension.h"
#include "foundation/util/reverse_sibling.h"
#include "foundation/util/spring_simulation.h"
#include "foundation/util/value_blending.h"
#include "foundation/util/vector_extension.h"
#include "platform/math/quaternion_math.h"
#include "tests/foundation/foundation_engine_fixture.h"

namespace tervane {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using OUtils = Orvale::Utils;

// Compares each component on its own, with an absolute tolerance.
void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares components, not rotations: q and -q turn a vector alike but fail here. The slerp and
// lerp tests rely on this to check which sign comes back.
void ExpectQuaternionNear(const Quaternion& actual, const Quaternion& expected,
                          float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// ---- lists ----

using ListTest = testing::FoundationEngineTest;

TEST_F(ListTest, ShuffleOfTwoItemsAlwaysSwapsThemAndShortListsStayAsTheyAre) {
  for (int seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    std::vector<std::string> two{"a", "b"};
    ListExtension::Shuffle(two);
    // With two items the one allowed draw is the other item, so the swap happens whatever the
    // seed.
    EXPECT_EQ(two, (std::vector<std::string>{"b", "a"})) << "seed " << seed;
  }
  std::vector<int> one{7};
  std::vector<int> none;
  ListExtension::Shuffle(one);
  ListExtension::Shuffle(none);
  EXPECT_EQ(one, std::vector<int>{7});
  EXPECT_TRUE(none.empty());
}

TEST_F(ListTest, ShuffleMovesEveryItemAndKeepsThemAll) {
  // Never drawing n itself leaves no item in its place.
  for (int seed = 1; seed <= 50; ++seed) {
    engine::Random::InitState(seed);
    std::vector<int> items{0, 1, 2, 3, 4, 5};
    ListExtension::Shuffle(items);
    // The items start equal to their indices, so a value that matches its index is one that did
    // not move.
    for (int i = 0; i < 6; ++i) EXPECT_NE(items[static_cast<size_t>(i)], i) << "seed " << seed;
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  }
}

TEST_F(ListTest, ShuffleFollowsTheEngineSeed) {
  auto shuffled = [](int seed) {
    engine::Random::InitState(seed);
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7};
    ListExtension::Shuffle(items);
    return items;
  };
  EXPECT_EQ(shuffled(42), shuffled(42));
  // Both seeds are fixed, so this compares the same two orders on each run and does not fail by
  // chance.
  EXPECT_NE(shuffled(42), shuffled(43));
}

TEST(ResizeTest, DropsTheTailOrAppendsTheFiller) {
  struct Case {
    std::vector<int> start;
    int size;
    std::vector<int> expected;
  };
  // Start list, new size, expected list, with 9 as the filler: {1} resized to 3 becomes {1, 9, 9},
  // and {1, 2} resized to 0 becomes empty.
  const Case cases[] = {
      {{1, 2, 3}, 1, {1}}, {{1, 2, 3}, 3, {1, 2, 3}}, {{1}, 3, {1, 9, 9}},
      {{1, 2}, 0, {}},     {{}, 2, {9, 9}},
  };
  for (const Case& c : cases) {
    std::vector<int> list = c.start;
    Utils::Resize(list, c.size, 9);
    EXPECT_EQ(list, c.expected);
    // Resize changes the list in place, so the second implementation gets a fresh copy of the
    // start.
    std::vector<int> orvale = c.start;
    OUtils::Resize(orvale, c.size, 9);
    EXPECT_EQ(orvale, c.expected);
  }
  std::vector<std::string> names{"a"};
  Utils::Resize(names, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "", ""})) << "the default filler";
  std::vector<int> roomy;
  OUtils::Resize(roomy, 100, 0);
  EXPECT_GE(roomy.capacity(), 100u);
}

TEST(DeckTest, ShuffledDeckHoldsEveryValueOnce) {
  // Already in ascending order, so the sorted draws can be compared with it directly. The repeated
  // 2 checks that equal values are kept as separate cards.
  const std::vector<int> values{1, 2, 2, 3, 4};
  auto deck = Utils::CreateShuffledDeck(values);
  std::vector<int> drawn;
  while (!deck.empty()) {
    drawn.push_back(deck.top());
    deck.pop();
  }
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, values);
}

TEST(OrvaleListTest, IsNullOrEmptyAndGetRandom) {
  std::vector<int> empty;
  std::vector<int> full{4, 5, 6};
  // The element type is spelled out because a bare nullptr gives the compiler nothing to deduce it
  // from.
  EXPECT_TRUE(OUtils::IsNullOrEmpty<int>(nullptr));
  EXPECT_TRUE(OUtils::IsNullOrEmpty(&empty));
  EXPECT_FALSE(OUtils::IsNullOrEmpty(&full));
  EXPECT_THROW(OUtils::GetRandom(empty), std::out_of_range);
}

TEST_F(ListTest, GetRandomReachesEveryItemOnTheEngineRandom) {
  engine::Random::InitState(7);
  const std::vector<int> items{4, 5, 6};
  std::vector<int> seen;
  // With three items the chance that 200 even draws miss a given one is (2/3)^200, practically
  // zero, and the fixed seed makes the outcome repeatable.
  for (int i = 0; i < 200; ++i) seen.push_back(OUtils::GetRandom(items));
  for (int item : items) EXPECT_NE(std::find(seen.begin(), seen.end(), item), seen.end());
  // Going back to the same seed must give the first draw again, which shows that GetRandom draws
  // from the engine's random state.
  engine::Random::InitState(7);
  EXPECT_EQ(OUtils::GetRandom(items), seen.front());
}

// ---- numbers ----

TEST(NumberTest, NumberToKMB) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // A unit is used from 10 of it upwards, and the rest is cut off, not rounded: 12345 gives 12K,
  // and 9,999,999 stays 9999K until 10,000,000 gives 10M. T is the last unit, so the largest
  // values keep all their digits before it. The minimum matters because its positive counterpart
  // does not fit in int64_t.
  const Case cases[] = {
      {0, "0"},
      {9999, "9999"},
      {10000, "10K"},
      {12345, "12K"},
      {-25000, "-25K"},
      {-9999, "-9999"},
      {9'999'999, "9999K"},
      {10'000'000, "10M"},
      {123'456'789'012, "123B"},
      {10'000'000'000'000, "10T"},
      {std::numeric_limits<int64_t>::max(), "9223372T"},
      {std::numeric_limits<int64_t>::min(), "-9223372T"},
  };
  for (const Case& c : cases) EXPECT_EQ(OUtils::NumberToKMB(c.value), c.text) << c.value;
}

TEST(NumberTest, NumberToKMBWithDot) {
  struct Case {
    float value;
    const char* text;
  };
  // Here the unit changes at 1000 and up to two decimals are kept, so 1500 gives 1.5K and 1234567
  // gives 1.23M. Negative values show as 0. After T come doubled letters, and 1e30 shows that the
  // number before EE simply grows to 1000.
  const Case cases[] = {
      {0, "0"},      {-5, "0"},      {0.5f, "0.5"},      {1, "1"},
      {999, "999"},  {1500, "1.5K"}, {1234567, "1.23M"}, {2.5e9f, "2.5B"},
      {2e12f, "2T"}, {3e15f, "3AA"}, {1e30f, "1000EE"},
  };
  for (const Case& c : cases) EXPECT_EQ(OUtils::NumberToKMBWithDot(c.value), c.text) << c.value;
}

TEST(NumberTest, Clamp0360) {
  struct Case {
    float angle;
    float expected;
  };
  // The result lies from 0 up to but not including 360, so 360 itself gives 0. Several turns are
  // taken off or added as needed: 725 - 720 = 5 and -370 + 720 = 350.
  const Case cases[] = {{360, 0}, {-10, 350},  {0, 0},           {10, 10},
                        {725, 5}, {-370, 350}, {359.5f, 359.5f}, {-720, 0}};
  for (const Case& c : cases) EXPECT_NEAR(OUtils::Clamp0360(c.angle), c.expected, 1e-3f) << c.angle;
}

TEST(NumberTest, RotateVector2TurnsCounterClockwise) {
  // A quarter turn takes +X to +Y. The cosine of 90 degrees in floating point is not exactly zero,
  // hence the tolerance.
  Vector2 up = OUtils::RotateVector2({1, 0}, 90);
  EXPECT_NEAR(up.x, 0, 1e-6f);
  EXPECT_NEAR(up.y, 1, 1e-6f);
  Vector2 back = OUtils::RotateVector2({0, 2}, -90);
  EXPECT_NEAR(back.x, 2, 1e-6f);
  EXPECT_NEAR(back.y, 0, 1e-6f);
}

TEST(NumberTest, OutsideTheRectangle) {
  const Vector2 bottomLeft{0, 0};
  const Vector2 topRight{10, 5};
  struct Case {
    Vector2 point;
    bool outside;
  };
  // Points on the border count as inside, as the two corners show. Each outside point breaks one
  // bound, so the four sides are checked separately.
  const Case cases[] = {{{5, 2}, false}, {{0, 0}, false}, {{10, 5}, false}, {{-1, 2}, true},
                        {{11, 2}, true}, {{5, -1}, true}, {{5, 6}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(OUtils::Outside(c.point, bottomLeft, topRight), c.outside)
        << c.point.x << "," << c.point.y;
}

TEST(BytesTest, GetBytesIsBigEndianAndGetIntReadsItBackWithoutTouchingTheInput) {
  EXPECT_EQ(OUtils::GetBytes(0x01020304), (std::vector<uint8_t>{1, 2, 3, 4}));
  // Zero, both signs and the two limits exercise the sign bit as well as the byte order.
  for (int value : {0, 1, -1, 0x01020304, 123456789, INT_MAX, INT_MIN}) {
    const std::vector<uint8_t> bytes = OUtils::GetBytes(value);
    std::vector<uint8_t> input = bytes;
    EXPECT_EQ(OUtils::GetInt(input), value);
    // Would fail if GetInt reversed the caller's buffer in place to change the byte order; the
    // second read would then be wrong too.
    EXPECT_EQ(input, bytes) << "the caller's bytes stay as they were";
    EXPECT_EQ(OUtils::GetInt(input), value) << "and read the same twice";
  }
  EXPECT_THROW(OUtils::GetInt({1, 2, 3}), std::invalid_argument);
}

TEST(GaussianTest, StaysInsideTheRangeAndCentresOnItsMiddle) {
  // A generator of the test's own with a fixed seed, so the 2000 samples and their mean are the
  // same on each run.
  engine::Rng rng(99);
  double sum = 0;
  const int samples = 2000;
  for (int i = 0; i < samples; ++i) {
    float v = OUtils::RandomGaussian(10, 20, 2, &rng);
    ASSERT_GE(v, 10);
    ASSERT_LE(v, 20);
    sum += v;
  }
  // The range 10 to 20 has its middle at 15. A range check alone would miss a distribution that
  // leans to one side.
  EXPECT_NEAR(sum / samples, 15.0, 0.3);
  engine::Rng a(5), b(5);
  EXPECT_EQ(OUtils::RandomGaussian(0, 1, 1, &a), OUtils::RandomGaussian(0, 1, 1, &b));
  // An empty range gives exactly its one value.
  EXPECT_EQ(OUtils::RandomGaussian(3, 3), 3);
}

TEST(GaussianTest, MinAboveMaxIsAnArgumentError) {
  EXPECT_THROW(OUtils::RandomGaussian(2, 1), std::invalid_argument);
}

// ---- vectors and quaternions ----

TEST(VectorExtensionTest, DirectionsOfARotationFollowTheEngineAxes) {
  // A quarter turn about Y takes forward from +Z to +X and right from +X to -Z, and leaves up
  // alone. A turn in the wrong direction would flip both signs.
  Quaternion yaw = engine::Quat::Euler(0, 90, 0);
  ExpectVectorNear(VectorExtension::Foward(yaw), {1, 0, 0});
  ExpectVectorNear(VectorExtension::Right(yaw), {0, 0, -1});
  ExpectVectorNear(VectorExtension::Up(yaw), {0, 1, 0});
  EXPECT_EQ(VectorExtension::SetY({1, 2, 3}, 9), Vector3(1, 9, 3));
}

TEST(QuaternionExtensionTest, SlerpOfEqualInputsIsFiniteAndUnchanged) {
  const Quaternion q = engine::Quat::Euler(10, 20, 30);
  for (float t : {0.0f, 0.3f, 1.0f}) {
    for (bool shortWay : {true, false}) {
      Quaternion r = QuaternionExtension::Slerp(q, q, t, shortWay);
      // Between equal inputs the angle and its sine are zero, so the plain slerp formula would
      // divide zero by zero and give NaN. Checking for finite values first names that failure
      // clearly.
      ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) &&
                  std::isfinite(r.w));
      ExpectQuaternionNear(r, q);
    }
  }
  // The short way negates the start, which then equals the end, so this meets the zero angle as
  // well and must give -q.
  Quaternion opposite = QuaternionExtension::Slerp(q, -q, 0.5f, true);
  ExpectQuaternionNear(opposite, -q);
}

TEST(QuaternionExtensionTest, SlerpHalfWayMatchesTheEngineSlerp) {
  const Quaternion a = engine::Quat::Euler(0, 0, 0);
  const Quaternion b = engine::Quat::Euler(0, 90, 0);
  ExpectQuaternionNear(QuaternionExtension::Slerp(a, b, 0.5f, true), engine::Quat::Euler(0, 45, 0));
  // The short way flips the start, giving the same rotation with the other sign.
  ExpectQuaternionNear(QuaternionExtension::Slerp(a, -b, 0.5f, true),
                       -engine::Quat::Euler(0, 45, 0));
}

TEST(QuaternionExtensionTest, LerpNegatesOnlyForTheShortWayAndDoesNotNormalise) {
  const Quaternion p = engine::Quat::Euler(0, 30, 0);
  // For the short way the start becomes -p, equal to the end, so the mean is -p. Without it the
  // mean of p and -p is all zeros, which a normalising step could not turn into a rotation.
  ExpectQuaternionNear(QuaternionExtension::Lerp(p, -p, 0.5f, true), -p);
  ExpectQuaternionNear(QuaternionExtension::Lerp(p, -p, 0.5f, false), Quaternion(0, 0, 0, 0));
  // The sum stays at twice the length, which again shows that nothing is normalised.
  ExpectQuaternionNear(QuaternionExtension::Add(p, p), QuaternionExtension::ScalarMultiply(p, 2));
}

TEST(QuaternionExtensionTest, VectorSlerpTurnsBetweenDirections) {
  // Halfway along the arc both components are about 0.707 and the length stays 1; a straight blend
  // would give 0.5 and 0.5.
  ExpectVectorNear(QuaternionExtension::Slerp(Vector3(1, 0, 0), Vector3(0, 1, 0), 0.5f, true),
                   Vector3(std::sqrt(0.5f), std::sqrt(0.5f), 0));
  Vector3 same = QuaternionExtension::Slerp(Vector3(0, 0, 1), Vector3(0, 0, 1), 0.7f, false);
  ExpectVectorNear(same, {0, 0, 1});
}

// ---- scene helpers ----

engine::Routine Sleep(float seconds, std::vector<std::string>* log, std::string label) {
  // The label is a by-value parameter, so it is kept in the coroutine frame across the wait. The
  // log is just a pointer, and the vector behind it must outlive the routine.
  co_await engine::WaitForSeconds(seconds);
  log->push_back(label);
}

// Runs as a routine on the host, starts two more through WaitAll and finishes when both have. The
// handles are awaited in list order, which adds no time because the routines are already running
// side by side.
engine::Routine Gather(engine::Component* host, std::vector<std::string>* log) {
  std::vector<engine::Routine> routines;
  // The slow one is listed first, so by the time the loop reaches the second handle that routine
  // has already finished, and awaiting it must still let the caller go on.
  routines.push_back(Sleep(1.0f, log, "slow"));
  routines.push_back(Sleep(0.5f, log, "fast"));
  std::vector<engine::RoutineHandle> handles = Orvale::Utils::WaitAll(host, std::move(routines));
  for (engine::RoutineHandle handle : handles) {
    co_await handle;
  }
  log->push_back("all");
}

// Gives the routines a component to run on; it has no behaviour of its own.
class Host : public engine::Component {
  ENGINE_COMPONENT(Host)
};

using SceneHelperTest = testing::FoundationEngineTest;

TEST_F(SceneHelperTest, WaitAllStartsEveryRoutineAtOnceAndTheCallerWaitsForAll) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> log;
  host->StartRoutine(Gather(host, &log));
  // 45 frames are about 0.75 s, between the two waits. With 30 more the total is 1.25 s, past the
  // longer wait but short of the 1.5 s that one after the other would take.
  Engine::RunFrames(45);
  EXPECT_EQ(log, std::vector<std::string>{"fast"});
  Engine::RunFrames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"fast", "slow", "all"})) << "1 s in all, not 1.5 s";
}

TEST_F(SceneHelperTest, DestroyAllChildrenRemovesThemAtTheEndOfTheFrame) {
  auto* parent = GameObject::Create("parent");
  // A Ref can be tested after its object is destroyed, which a plain pointer cannot. That is how
  // the test sees the children alive after the call and gone a frame later.
  engine::Ref<GameObject> a(GameObject::Create("a", parent->transform()));
  engine::Ref<GameObject> b(GameObject::Create("b", parent->transform()));
  // Shows that a whole subtree goes with its child, not just the direct children.
  GameObject::Create("grandchild", b->transform());
  OUtils::DestroyAllChildren(parent->transform());
  EXPECT_TRUE(a) << "deferred";
  Engine::RunFrames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(GameObject::Find("grandchild"), nullptr);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  EXPECT_TRUE(parent->IsAlive());
}

TEST_F(SceneHelperTest, ReverseChildReversesTheChildOrder) {
  auto* parent = GameObject::Create("parent");
  // Children are listed in the order they were created, so the start order is abcd.
  for (const char* name : {"a", "b", "c", "d"}) GameObject::Create(name, parent->transform());
  parent->AddComponent<ReverseSibling>()->ReverseChild();
  std::string order;
  for (engine::Transform* child : parent->transform()->children())
    order += child->gameObject()->name();
  EXPECT_EQ(order, "dcba");
}

TEST_F(SceneHelperTest, DeactivateOnAwakeTurnsItsObjectOff) {
  auto* go = GameObject::Create("hidden");
  go->AddComponent<DeactivateOnAwake>();
  // No frame is run in between: Awake runs while the component is being added to an active object.
  EXPECT_FALSE(go->activeSelf());
}

TEST(JsonUtilityArraysTest, WrapsTheListUnderItems) {
  std::vector<int> numbers{1, 2, 3};
  EXPECT_EQ(JsonUtilityArrays::ToJson(numbers), R"({"Items":[1,2,3]})");
  std::vector<ValueBlending> blends{{0.5f, 1}, {2, 3}};
  // Writes the list and reads it back, then checks one field at each end, so both the order and
  // the field names must survive the trip.
  auto back = JsonUtilityArrays::FromJson<ValueBlending>(JsonUtilityArrays::ToJson(blends, true));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].startValue, 0.5f);
  EXPECT_EQ(back[1].endingValue, 3);
  EXPECT_TRUE(JsonUtilityArrays::FromJson<int>("[1,2]").empty()) << "a bare array has no Items";
}

// ---- spring ----

class SpringTest : public testing::FoundationEngineTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first, since the objects below are created in the engine it prepares.
    FoundationEngineTest::SetUp();
    auto* go = GameObject::Create("spring");
    // The body is a child of the spring's object, so its local position is its displacement from
    // rest.
    body = GameObject::Create("body", go->transform())->transform();
    spring = go->AddComponent<SpringSimulation>();
    spring->target = body;
  }
  // Both pointers are borrowed from the scene.
  engine::Transform* body = nullptr;
  SpringSimulation* spring = nullptr;
};

TEST_F(SpringTest, OneFrameIsOneFixedStepOfTheDampedSpring) {
  body->SetLocalPosition({0, 1, 0});
  Engine::RunFrames(1);
  // v = (0 - 300 * 1 * 0.02) * (1 - 0.02); y = 1 + v * 0.02
  EXPECT_NEAR(spring->velocity.y, -5.88f, 1e-4f);
  // The velocity is updated first and then moves the body in the same step: -6 * 0.98 = -5.88, so
  // y = 1 - 0.1176 = 0.8824. Using the old velocity of zero would leave the body at 1.
  EXPECT_NEAR(body->localPosition().y, 1 - 5.88f * 0.02f, 1e-5f);
}

TEST_F(SpringTest, SettlesAtRestAndClearsShouldUpdateWithoutStopping) {
  body->SetLocalPosition({0.2f, 0, 0});
  // Set by hand so that the check after 600 frames proves the spring itself cleared it on coming
  // to rest.
  spring->shouldUpdate = true;
  Engine::RunFrames(600);
  EXPECT_FALSE(spring->shouldUpdate);
  ExpectVectorNear(body->localPosition(), {0, 0, 0}, 1e-3f);
  // Moved without setting the flag again: the next frame still pulls the body back, so the flag
  // reports motion but does not switch the stepping on and off.
  body->SetLocalPosition({0, 0, 0.5f});
  Engine::RunFrames(1);
  EXPECT_LT(body->localPosition().z, 0.5f) << "still stepping after it settled";
}

TEST_F(SpringTest, AddVelocityTakesThePushInTheSpringsFrameScaledByMul) {
  spring->transform()->SetRotation(engine::Quat::Euler(0, 90, 0));
  spring->AddVelocity({1, 0, 0});  // world +X is the spring's local forward
  // In the turned spring's own frame the push along world +X is (0, 0, 1), and the scale of -1
  // turns it into (0, 0, -1). Without the change of frame the value would sit in x.
  ExpectVectorNear(spring->velocity, {0, 0, -1});
  EXPECT_TRUE(spring->shouldUpdate);
  // The velocity is also written to the log, with two decimals for each component.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "(0.00, 0.00, -1.00)"));
}

// Uses no fixture because the frame time has to be set when the engine starts. The test therefore
// starts and stops the engine itself, and its check is an EXPECT, so a failure still reaches
// Shutdown.
TEST(SpringFrameTest, StepIsTheSameWhateverTheFrameTime) {
  engine::EngineOptions options;
  options.headlessFrameSeconds = 0.1f;
  Engine::Init(options);
  auto* go = GameObject::Create("spring");
  auto* body = GameObject::Create("body", go->transform())->transform();
  auto* spring = go->AddComponent<SpringSimulation>();
  spring->target = body;
  body->SetLocalPosition({0, 1, 0});
  Engine::RunFrames(1);
  // One frame of 0.1 s gives the same 0.8824 as in the fixture test: a frame is one step of 0.02
  // s, not five to catch up with the clock.
  EXPECT_NEAR(body->localPosition().y, 1 - 5.88f * 0.02f, 1e-5f);
  Engine::Shutdown();
}

}  // namespace
}  // namespace tervane
