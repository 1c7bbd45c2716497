/*
 * Steps the tween engine frame by frame and checks what comes out: eased values, callback order,
 * handle state, record reuse and behaviour across engine restarts. A typical test creates tweens
 * on local variables, advances a fixed number of frames, then compares the locals and handles with
 * values worked out by hand. One frame is worth 1/60 s, so the frame counts are really durations:
 * 15 frames are 0.25 s and 30 are half a second. Tweens keep pointers or references to those
 * locals, so no frame may run once the locals are gone while such tweens are still alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/animation_curve.h"
#include "platform/math/quaternion_math.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace {

// Lets expectations be written in frames: after 6 frames, a one-second linear tween from 0 to 1
// stands at 6 * kFrame = 0.1.
constexpr float kFrame = 1.0f / 60.0f;

// Gives every test that uses it its own engine life. Several bodies end with running tweens or
// with the time scale at 0 and leave the cleanup to TearDown.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Init(); }
  void TearDown() override { Engine::Shutdown(); }
};

// ---- eases ------------------------------------------------------------------------------------

TEST(TweenEase, KnownValuesAtStartMiddleAndEnd) {
  struct Case {
    Ease ease;
    // May lie outside 0..1 for eases that overshoot. An In ease and its Out partner mirror each
    // other, so their halves add up to 1: InBack -0.0876975 + OutBack 1.0876975. By the same
    // symmetry the InOut eases all give 0.5.
    float half;
  };
  // Textbook values at t = 0.5; every ease is 0 at 0 and 1 at 1.
  const Case cases[] = {
      {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
      {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
      {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
      {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
      {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
      {Ease::InOutCirc, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
      {Ease::InOutElastic, 0.5f}, {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
      {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
      {Ease::InOutBounce, 0.5f},
  };
  for (const Case& c : cases) {
    // The cases share the same expectation lines, so the trace is what tells which ease failed.
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.half, 1e-5f);
    EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-5f);
  }
}

TEST(TweenEase, ParametersChangeBackAndElastic) {
  // No overshoot turns OutBack into OutCubic.
  EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);
  // The third argument is the overshoot. At t = 0.8, OutBack with overshoot 3 gives 1 - 4 * 0.008
  // + 3 * 0.04 = 1.088, against about 1.047 for the default shape.
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f, 3.0f), EvaluateEase(Ease::OutBack, 0.8f));
  // A longer period swings fewer times: the value at 0.5 differs from the default shape.
  EXPECT_GT(std::fabs(EvaluateEase(Ease::OutElastic, 0.5f, 1.0f, 0.6f) - 1.015625f), 0.01f);
}

TEST_F(TweenTest, CurveAndFunctionEasesShapeTheValue) {
  // Flat tangents at both keys: a smoothstep over the curve's own time span (0..2).
  AnimationCurve curve{{0, 0, 0, 0}, {2, 1, 0, 0}};
  float a = 0, b = 0;
  Tweens::To(&a, 10.0f, 1.0f).SetEase(curve);
  Tweens::To(&b, 10.0f, 1.0f).SetEase([](float t) { return t * t * t; });
  Engine::RunFrames(15);  // t = 0.25
  // The tween's progress 0..1 is stretched over the curve's keys, so t = 0.25 reads the curve at
  // time 0.5. The smoothstep there is 3 * 0.0625 - 2 * 0.015625 = 0.15625, which scales to 1.5625.
  EXPECT_NEAR(a, 10.0f * curve.Evaluate(0.5f), 1e-3f);
  EXPECT_NEAR(a, 1.5625f, 1e-3f);
  EXPECT_NEAR(b, 10.0f * 0.015625f, 1e-3f);
}

TEST_F(TweenTest, EaseParametersShapeTheirTweenAndNotTheNextOnTheSameRecord) {
  struct Case {
    Ease ease;
    float overshoot;
    float period;
  };
  // kEaseDefault asks for the ease's own overshoot, so the second OutBack case must match a plain
  // SetEase, while 0 in the last case is a real value that removes the overshoot.
  const Case cases[] = {
      {Ease::OutBack, 3.0f, 0},         {Ease::OutBack, kEaseDefault, 0},
      {Ease::OutElastic, 1.0f, 0.6f},   {Ease::InOutBack, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << EaseName(c.ease) << " " << c.overshoot << " " << c.period);
    float x = 0, reset = 0;
    Tweens::To(&x, 10.0f, 1.0f).SetEase(c.ease, c.overshoot, c.period);
    // Parameters set once and then put back to the defaults.
    Tweens::To(&reset, 10.0f, 1.0f).SetEase(c.ease, 2.5f, 0.3f).SetEase(c.ease);
    Engine::RunFrames(30);  // t = 0.5
    // EvaluateEase serves as the reference: the tween must pass its own parameters through
    // unchanged.
    EXPECT_NEAR(x, 10.0f * EvaluateEase(c.ease, 0.5f, c.overshoot, c.period), 1e-3f);
    EXPECT_NEAR(reset, 10.0f * EvaluateEase(c.ease, 0.5f), 1e-3f);
    Tweens::KillAll();
    // Runs a step between the kill and the new tweens, so that the killed tweens' records can be
    // handed out again.
    Engine::RunFrames(1);
    // The records go to the next tweens, which take the default shape.
    float next[2] = {0, 0};
    // Two tweens, because two were killed: between them they can pick up both used records, the
    // one with parameters left set and the one put back to defaults.
    for (float& v : next) Tweens::To(&v, 10.0f, 1.0f).SetEase(c.ease);
    Engine::RunFrames(30);
    for (float v : next) EXPECT_NEAR(v, 10.0f * EvaluateEase(c.ease, 0.5f), 1e-3f);
    // These tweens are only half done and point at `next`, which goes out of scope here, so they
    // must be dead before the next case runs frames.
    Tweens::KillAll();
  }
}

// ---- values -----------------------------------------------------------------------------------

TEST_F(TweenTest, FloatPointerUsesOutQuadByDefaultAndEndsExactly) {
  float x = 0;
  Tween t = Tweens::To(&x, 10.0f, 1.0f);
  EXPECT_TRUE(t.IsActive());
  Engine::RunFrames(30);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, hence 7.5.
  EXPECT_NEAR(x, 7.5f, 1e-3f);
  Engine::RunFrames(30);
  // Compared exactly on purpose: the last step must store the target value itself, not one eased
  // from a time that sixty additions of 1/60 may leave a hair off 1.
  EXPECT_EQ(x, 10.0f);
  EXPECT_FALSE(t.IsActive());  // auto-killed on completion
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, GetterSetterTweensOfVectorsColorsAndQuaternions) {
  Vector3 v(1, 2, 3);
  Color c = Color::black();
  Quaternion q = Quat::identity;
  Vector2 seenVector2(0);
  // The getter supplies the start and the setter receives each new value, so the tween needs no
  // pointer to the variable.
  Tweens::To([&] { return v; }, [&](Vector3 n) { v = n; }, Vector3(3, 2, 1), 0.5f)
      .SetEase(Ease::Linear);
  Tweens::To(&c, Color::white(), 0.5f).SetEase(Ease::Linear);
  Tweens::To(&q, Quat::Euler(0, 90, 0), 0.5f).SetEase(Ease::Linear);
  // The getter returns a constant and the setter writes elsewhere: the start comes from the getter
  // alone, and y is 8 * 0.5 = 4 at half time.
  Tweens::To([] { return Vector2(0, 0); }, [&](Vector2 n) { seenVector2 = n; }, Vector2(4, 8), 0.5f)
      .SetEase(Ease::Linear);
  Engine::RunFrames(15);
  EXPECT_NEAR(v.x, 2.0f, 1e-3f);
  EXPECT_NEAR(v.z, 2.0f, 1e-3f);
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  // Rotations are measured by the angle between them, since equal orientations can have different
  // components. Half of a 90 degree turn is 45.
  EXPECT_NEAR(Quat::Angle(Quat::identity, q), 45.0f, 0.1f);
  EXPECT_NEAR(seenVector2.y, 4.0f, 1e-3f);
  Engine::RunFrames(15);
  EXPECT_EQ(v, Vector3(3, 2, 1));
  EXPECT_EQ(c, Color::white());
  EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 90, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, RelativeAndFromTakeTheStartFromTheTarget) {
  float rel = 5, from = 5, fromRel = 5;
  Tweens::To(&rel, 2.0f, 0.5f).SetRelative();
  Tweens::To(&from, 0.0f, 0.5f).From();
  Tweens::To(&fromRel, 3.0f, 0.5f).From(true);
  // From() swaps the ends: the given value is written immediately as the start, and the value
  // found in the variable, 5, becomes the end. From(true) adds the given value to the found one
  // first, 5 + 3 = 8.
  EXPECT_EQ(from, 0.0f);  // applied at once
  EXPECT_EQ(fromRel, 8.0f);
  EXPECT_EQ(rel, 5.0f);  // read when it starts
  // Changed between creation and the first step to show that a relative tween reads its start
  // late: it ends at 6 + 2 = 8, not 5 + 2 = 7.
  rel = 6;
  Engine::RunFrames(30);
  EXPECT_EQ(rel, 8.0f);
  EXPECT_EQ(from, 5.0f);
  EXPECT_EQ(fromRel, 5.0f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndCarriesTheRemainder) {
  float x = 0;
  int starts = 0;
  Tweens::To(&x, 1.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++starts; });
  // 29 frames are 0.483 s, one frame short of the delay, so neither the value nor OnStart may have
  // moved.
  Engine::RunFrames(29);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(starts, 0);
  Engine::RunFrames(16);  // 0.75 s: a quarter second into the tween
  EXPECT_EQ(starts, 1);
  // 45 frames are 0.75 s; less the 0.5 s delay, 0.25 s of the 0.5 s tween have run, which is half.
  EXPECT_NEAR(x, 0.5f, 1e-3f);
}

// ---- loops ------------------------------------------------------------------------------------

TEST_F(TweenTest, LoopTypesEndValuesAndSteps) {
  struct Case {
    LoopType type;
    int loops;
    float early;  // a quarter into the second loop
    float end;
  };
  // A quarter into loop two, Restart is at 0.25 again, Yoyo is on its way back at 1 - 0.25 = 0.75,
  // and Incremental adds to the first loop's end, 1 + 0.25. An even number of Yoyo loops ends at
  // the start, an odd number at the target.
  const Case cases[] = {
      {LoopType::Restart, 2, 0.25f, 1.0f},
      {LoopType::Yoyo, 2, 0.75f, 0.0f},
      {LoopType::Yoyo, 3, 0.75f, 1.0f},
      {LoopType::Incremental, 3, 1.25f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops);
    float x = 0;
    int steps = 0, completes = 0;
    Tween t = Tweens::To(&x, 1.0f, 0.2f)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    // Duration() counts every loop, so 3 loops of 0.2 s report 0.6 s.
    EXPECT_NEAR(t.Duration(), 0.2f * static_cast<float>(c.loops), 1e-6f);
    // One loop takes 12 frames, so 15 frames are one whole loop plus 3 frames, a quarter of the
    // next.
    Engine::RunFrames(15);  // 0.25 s
    EXPECT_NEAR(x, c.early, 1e-3f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    // Runs 15 frames past the end of the last loop, so the exact counts below also show that a
    // finished tween reports no further steps.
    Engine::RunFrames(12 * c.loops);
    EXPECT_NEAR(x, c.end, 1e-5f);
    // The last loop reports a step as well as the completion: 3 loops give 3 steps and 1 complete.
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteAndIgnoreComplete) {
  float x = 0;
  bool completed = false;
  Tween t = Tweens::To(&x, 1.0f, 0.25f)
                .SetLoops(-1, LoopType::Yoyo)
                .SetEase(Ease::Linear)
                .OnComplete([&] { completed = true; });
  Engine::RunFrames(600);
  // An endless tween has no end to jump to, so this call must leave it playing.
  t.Complete();
  // After 600 frames the play head sits on the loop boundary at 10 s, where float rounding could
  // tip the loop count either way. Seven more frames move it well inside a loop.
  Engine::RunFrames(7);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FALSE(completed);
  EXPECT_TRUE(std::isinf(t.Duration()));
  EXPECT_EQ(t.CompletedLoops(), 40);  // 10.1 s / 0.25 s
  // Loops 0, 2, 4 and so on run forwards, so loop 40 rises: 0.1167 / 0.25 = 0.4667.
  EXPECT_NEAR(x, 0.4667f, 2e-3f);     // 0.1167 s into an even loop
}

// ---- callbacks and controls -------------------------------------------------------------------

TEST_F(TweenTest, CallbackOrderAndCounts) {
  float x = 0;
  std::vector<std::string> log;
  int updates = 0;
  // Starts at a value the tween cannot produce, so a missing first update shows up in the final
  // check.
  float atFirstUpdate = -1;
  Tweens::To(&x, 1.0f, 0.25f)
      .OnStart([&] {
        log.push_back("start");
        EXPECT_EQ(x, 0.0f);  // before the first value is written
      })
      .OnUpdate([&] {
        // Logs just the first update to keep the order readable, while the counter takes them all.
        if (updates++ == 0) {
          log.push_back("update");
          atFirstUpdate = x;
        }
      })
      .OnComplete([&] {
        log.push_back("complete");
        EXPECT_EQ(x, 1.0f);
      })
      .OnKill([&] { log.push_back("kill"); });
  // The tween needs 15 frames; the other 25 would expose callbacks that still fire after the kill.
  Engine::RunFrames(40);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "complete", "kill"}));
  EXPECT_EQ(updates, 15);  // one per frame, the completing one included
  EXPECT_GT(atFirstUpdate, 0.0f);
}

TEST_F(TweenTest, DurationZeroCompletesInTheNextFramesTweenStep) {
  float x = 0;
  int64_t completedInFrame = -1;
  Tween t = Tweens::To(&x, 5.0f, 0.0f).OnComplete([&] {
    completedInFrame = Time::frameCount();
    EXPECT_EQ(x, 5.0f);
  });
  // Creating a zero-length tween writes nothing. The value and the callback both wait for the next
  // step.
  EXPECT_EQ(x, 0.0f);
  EXPECT_TRUE(t.IsActive());
  Engine::RunFrames(1);
  EXPECT_EQ(completedInFrame, 1);
  EXPECT_EQ(x, 5.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TweensEndingInTheirFirstStepMatchOnesWithCallbacks) {
  // A plain float tween over within a frame takes a short way; one with a callback takes the
  // general one. Both must land on the same value, bit for bit.
  struct Case {
    float duration;
    int loops;
    LoopType type;
    Ease ease;
    float overshoot;
    // A negative number is a marker, not a value: it flags the case that is still running after
    // one frame.
    float expected;  // from 2 towards 10
  };
  // Times the loops, most of these fit in one frame of 0.01667 s. Two Yoyo loops end back at 2,
  // three Incremental loops of +8 reach 2 + 24 = 26, and four reach 34. The last case needs 5 *
  // 0.004 = 0.02 s, so it is still active after the first frame.
  const Case cases[] = {
      {0.0f, 1, LoopType::Restart, Ease::OutQuad, kEaseDefault, 10.0f},
      {0.01f, 1, LoopType::Restart, Ease::Linear, kEaseDefault, 10.0f},
      {kFrame, 1, LoopType::Restart, Ease::OutQuad, kEaseDefault, 10.0f},
      {0.005f, 2, LoopType::Yoyo, Ease::InCubic, kEaseDefault, 2.0f},
      {0.005f, 3, LoopType::Yoyo, Ease::OutBack, 3.0f, 10.0f},
      {0.004f, 3, LoopType::Incremental, Ease::Linear, kEaseDefault, 26.0f},
      {0.0f, 4, LoopType::Incremental, Ease::OutQuad, kEaseDefault, 34.0f},
      {0.004f, 5, LoopType::Restart, Ease::Linear, kEaseDefault, -1},  // needs a second frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duration << " x" << c.loops << " "
                                    << static_cast<int>(c.type) << " " << EaseName(c.ease));
    float plain = 2, called = 2;
    int completes = 0;
    auto make = [&](float* v) {
      return Tweens::To(v, 10.0f, c.duration).SetLoops(c.loops, c.type).SetEase(c.ease, c.overshoot);
    };
    Tween a = make(&plain);
    // The callback is the one difference between the two tweens, and it is what sends this one the
    // general way.
    Tween b = make(&called).OnComplete([&] { ++completes; });
    Engine::RunFrames(1);
    EXPECT_EQ(plain, called);
    EXPECT_EQ(a.IsActive(), b.IsActive());
    if (c.expected >= 0) {
      EXPECT_NEAR(plain, c.expected, 1e-4f);
      EXPECT_FALSE(a.IsActive());
      EXPECT_EQ(completes, 1);
    } else {
      EXPECT_TRUE(a.IsActive());
      Engine::RunFrames(1);
      EXPECT_EQ(plain, 10.0f);
      EXPECT_EQ(plain, called);
      EXPECT_FALSE(a.IsActive());
    }
    // Nothing may outlive the case, because `plain` and `called` go out of scope before the next
    // one runs frames.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
  }

  // Only time that reaches the tween ends it; its dead handle does not reach the next tenant.
  Time::SetTimeScale(0);
  float frozen = 0, unscaled = 0, next = 0;
  // Zero length is not enough to finish: with the time scale at 0, no time reaches this tween. The
  // next one runs on unscaled time and does finish.
  Tween f = Tweens::To(&frozen, 1.0f, 0.0f);
  Tween u = Tweens::To(&unscaled, 1.0f, 0.0f).SetUpdate(true);
  Engine::RunFrames(1);
  EXPECT_EQ(frozen, 0.0f);
  EXPECT_TRUE(f.IsActive());
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_FALSE(u.IsActive());
  Time::SetTimeScale(1);
  Tween n = Tweens::To(&next, 1.0f, 1.0f);
  // If this handle still matched a record that `n` now occupies, Kill(true) would finish `n` at
  // once, and Pause would stop it.
  u.Kill(true);
  u.Pause();
  EXPECT_TRUE(n.IsPlaying());
  Engine::RunFrames(1);
  EXPECT_EQ(frozen, 1.0f);
  EXPECT_GT(next, 0.0f);
  EXPECT_LT(next, 1.0f);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndKeepsUnkilledTweens) {
  float a = 0, b = 0;
  int aCompletes = 0, bStarts = 0;
  Tween ta = Tweens::To(&a, 3.0f, 1.0f).OnComplete([&] { ++aCompletes; });
  Tween tb = Tweens::To(&b, 4.0f, 1.0f)
                 .SetDelay(2.0f)
                 .SetAutoKill(false)
                 .SetLoops(2, LoopType::Yoyo)
                 .OnStart([&] { ++bStarts; });
  Engine::RunFrames(5);
  ta.Complete();
  // This tween is still inside its 2 s delay. Complete() skips the rest of the delay, fires
  // OnStart, and lands on the end of the loops.
  tb.Complete();
  // A second Complete() on a finished, auto-killed tween must not run the callback again.
  ta.Complete();
  EXPECT_EQ(a, 3.0f);
  EXPECT_EQ(aCompletes, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_EQ(b, 0.0f);  // two yoyo loops end where they began
  EXPECT_EQ(bStarts, 1);
  EXPECT_TRUE(tb.IsActive());
  EXPECT_TRUE(tb.IsComplete());
  EXPECT_FALSE(tb.IsPlaying());
  // The argument leaves the delay out; with it, the 30 frames below would all pass inside the 2 s
  // wait and b would stay 0. OnStart is not repeated by a restart, so bStarts stays 1.
  tb.Restart(false);
  Engine::RunFrames(30);
  EXPECT_NEAR(b, 3.0f, 1e-3f);  // OutQuad half way through the first loop
  EXPECT_EQ(bStarts, 1);
}

TEST_F(TweenTest, PausePlayRewindAndElapsed) {
  float x = 0;
  Tween t = Tweens::To(&x, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2);
  Engine::RunFrames(30);
  EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-4f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Engine::RunFrames(30);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  t.Play();
  Engine::RunFrames(60);
  // The 30 paused frames do not count: 30 + 60 playing frames are 1.5 s over all loops, or 0.5 s
  // within the second loop, which is what Elapsed(false) reports.
  EXPECT_NEAR(t.Elapsed(), 1.5f, 1e-4f);
  EXPECT_NEAR(t.Elapsed(false), 0.5f, 1e-4f);
  EXPECT_NEAR(t.Duration(false), 1.0f, 1e-6f);
  // Rewind() writes the start value back immediately and leaves the tween paused, so the ten
  // frames that follow change nothing until Restart().
  t.Rewind();
  EXPECT_EQ(x, 0.0f);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(t.Elapsed(), 0.0f);
  Engine::RunFrames(10);
  EXPECT_EQ(x, 0.0f);
  t.Restart();
  Engine::RunFrames(30);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, KillByHandleIdAndTarget) {
  float values[6] = {};
  int marker = 0, owner = 0;
  int kills = 0;
  Tween byHandle = Tweens::To(&values[0], 1.0f, 1.0f).OnKill([&] { ++kills; });
  Tweens::To(&values[1], 1.0f, 1.0f).SetId(7);
  Tweens::To(&values[2], 1.0f, 1.0f).SetId("fade");
  Tweens::To(&values[3], 1.0f, 1.0f).SetId(&marker);
  Tweens::To(&values[4], 1.0f, 1.0f).SetTarget(&owner);
  // Shares its id, 8, with the one the dead handle tries to set further down.
  Tween survivor = Tweens::To(&values[5], 1.0f, 1.0f).SetId(8);
  Engine::RunFrames(3);

  byHandle.Kill();
  EXPECT_FALSE(byHandle.IsActive());
  EXPECT_EQ(kills, 1);
  EXPECT_TRUE(Tweens::IsTweening(7));
  EXPECT_EQ(Tweens::Kill(7), 1);
  EXPECT_FALSE(Tweens::IsTweening(7));
  // Passed as a std::string so that the text is compared; the next call shows that Kill also takes
  // addresses.
  EXPECT_EQ(Tweens::Kill(std::string("fade")), 1);
  EXPECT_EQ(Tweens::Kill(&marker), 1);
  EXPECT_TRUE(Tweens::IsTweening(&owner));
  // With `true` the tween is completed before it dies, so its value jumps to 1 after only three
  // frames of sixty.
  EXPECT_EQ(Tweens::Kill(&owner, true), 1);
  EXPECT_EQ(values[4], 1.0f);  // completed first
  EXPECT_EQ(Tweens::Kill(&owner), 0);
  EXPECT_EQ(Tweens::ActiveCount(), 1);

  const float frozen = values[1];
  Engine::RunFrames(5);
  EXPECT_EQ(values[1], frozen);
  EXPECT_TRUE(survivor.IsPlaying());

  // A dead handle ignores everything.
  byHandle.SetDelay(1).SetLoops(3).SetEase(Ease::InBack).SetId(8).OnComplete([] { ADD_FAILURE(); });
  byHandle.Complete();
  byHandle.Restart();
  byHandle.Kill();
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(byHandle.Elapsed(), 0.0f);
  // Exactly one match, the survivor: SetId(8) on the dead handle must not have tagged anything.
  EXPECT_EQ(Tweens::Kill(8), 1);
  // A default-constructed handle refers to no tween and answers with zeros.
  EXPECT_EQ(Tween().Duration(), 0.0f);
}

// ---- time scale -------------------------------------------------------------------------------

TEST_F(TweenTest, TimeScaleZeroFreezesOnlyNormalTweens) {
  Time::SetTimeScale(0);
  float scaled = 0, unscaled = 0;
  Tween a = Tweens::To(&scaled, 1.0f, 0.5f);
  Tweens::To(&unscaled, 1.0f, 0.5f).SetUpdate(true);
  Engine::RunFrames(30);
  EXPECT_EQ(scaled, 0.0f);
  // 30 unscaled frames are the full 0.5 s, although scaled time stood still.
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_TRUE(a.IsActive());
  Time::SetTimeScale(2);
  // At scale 2, 15 frames deliver 0.5 s of scaled time, the whole length of the tween.
  Engine::RunFrames(15);
  EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, DefaultIgnoreTimeScaleAppliesToTweensCreatedWhileSet) {
  float before = 0, during = 0, after = 0;
  Tweens::To(&before, 1.0f, 0.5f);
  Tweens::SetDefaultIgnoreTimeScale(true);
  Tweens::To(&during, 1.0f, 0.5f);
  Tweens::SetDefaultIgnoreTimeScale(false);
  Tweens::To(&after, 1.0f, 0.5f);
  // Time is frozen after all three tweens exist and the default is back to false, so what tells
  // them apart is the setting each took at creation.
  Time::SetTimeScale(0);
  Engine::RunFrames(30);
  EXPECT_EQ(before, 0.0f);
  EXPECT_EQ(during, 1.0f);
  EXPECT_EQ(after, 0.0f);
}

// ---- sequences --------------------------------------------------------------------------------

struct EventLog {
  // Runs parallel to `frames`: entry i of both belongs to the same event.
  std::vector<std::string> names;
  std::vector<int64_t> frames;
  // The returned callback holds `this`, so the log must stay in place for as long as any tween may
  // still call it. The name is copied into the callback.
  std::function<void()> Mark(std::string name) {
    return [this, name] {
      names.push_back(name);
      frames.push_back(Time::frameCount());
    };
  }
  // The frame in which the play head first reaches `seconds`, give or take float rounding.
  static bool Near(int64_t frame, float seconds) {
    // Taking off 1e-3 frames keeps a quotient like 75.00001 for 1.25 s from being rounded up to
    // 76. Frames 75 and 76 are then both accepted.
    const auto expected = static_cast<int64_t>(std::ceil(seconds / kFrame - 1e-3f));
    return frame >= expected && frame <= expected + 1;
  }
};

TEST_F(TweenTest, SequenceAppendJoinInsertIntervalsAndCallbacks) {
  float a = 0, b = 0, c = 0, d = 0;
  EventLog log;
  auto part = [&](float* v, float seconds, const char* name) {
    return Tweens::To(v, 1.0f, seconds)
        .OnStart(log.Mark(std::string(name) + "+"))
        .OnComplete(log.Mark(std::string(name) + "-"));
  };
  // Positions are counted before the prepend, which then shifts everything already placed by 0.5
  // s: the insert at 0.1 plays at 0.6. Join starts b together with a, the part appended last, so
  // it does not lengthen the sequence. The total is 0.5 + 0.5 + 0.25 + 0.5 = 1.75 s.
  Sequence s = Tweens::Sequence()
                   .Append(part(&a, 0.5f, "a"))            // 0.5 .. 1.0 after the prepend
                   .Join(part(&b, 0.25f, "b"))             // 0.5 .. 0.75
                   .AppendInterval(0.25f)                  // to 1.25
                   .AppendCallback(log.Mark("cb1"))        // 1.25
                   .Append(part(&c, 0.5f, "c"))            // 1.25 .. 1.75
                   .Insert(0.1f, part(&d, 0.1f, "d"))      // 0.6 .. 0.7
                   .InsertCallback(1.0f, log.Mark("cb2"))  // 1.5
                   .PrependInterval(0.5f)
                   .OnComplete(log.Mark("seq-"));
  EXPECT_NEAR(s.Duration(), 1.75f, 1e-6f);
  // The parts now belong to the sequence and no longer count on their own.
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Engine::RunFrames(120);

  // Events that share a time keep the order in which they were placed: a before b, and cb1 before
  // c.
  const std::vector<std::string> order = {"a+",  "b+", "d+",  "d-", "b-",  "a-",
                                          "cb1", "c+", "cb2", "c-", "seq-"};
  const float times[] = {0.5f, 0.5f, 0.6f, 0.7f, 0.75f, 1.0f, 1.25f, 1.25f, 1.5f, 1.75f, 1.75f};
  // An assert rather than an expect, since the loop below uses these indices to read the logged
  // frames.
  ASSERT_EQ(log.names, order);
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_TRUE(EventLog::Near(log.frames[i], times[i])) << order[i] << " @" << log.frames[i];
  EXPECT_EQ(a + b + c + d, 4.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceLoopsRestartAndYoyo) {
  float x = 0, y = 0;
  int restartEnters = 0, yoyoEnters = 0, restartSteps = 0;
  Sequence restart = Tweens::Sequence()
                         .PrependCallback([&] { ++restartEnters; })
                         .Append(Tweens::To(&x, 1.0f, 0.25f).SetEase(Ease::Linear))
                         .SetLoops(3)
                         .OnStepComplete([&] { ++restartSteps; });
  Sequence yoyo = Tweens::Sequence()
                      .AppendCallback([&] { ++yoyoEnters; })
                      .Append(Tweens::To(&y, 1.0f, 0.25f).SetEase(Ease::Linear))
                      .SetLoops(2, LoopType::Yoyo);
  Engine::RunFrames(21);  // 0.35 s: 40% into the second loop
  // 0.35 s is one loop of 0.25 s plus 0.1 s, and 0.1 / 0.25 = 0.4. The Yoyo sequence is on its way
  // back, so it stands at 1 - 0.4.
  EXPECT_NEAR(x, 0.4f, 1e-3f);
  EXPECT_NEAR(y, 0.6f, 1e-3f);
  Engine::RunFrames(40);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(restartEnters, 3);  // time-0 callbacks run at the start of every loop
  EXPECT_EQ(restartSteps, 3);
  EXPECT_EQ(yoyoEnters, 2);  // once forwards, once on the way back
  EXPECT_FALSE(restart.IsActive());
  EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(TweenTest, RestartingSequenceRewindsLaterTweensOnTheSameValue) {
  // Two moves of one value: each loop must start from the first move's start, not the last end.
  float x = 0;
  std::vector<float> loopStarts;
  Tweens::Sequence()
      .PrependCallback([&] { loopStarts.push_back(x); })
      .Append(Tweens::To(&x, 1.0f, 0.25f).SetEase(Ease::Linear))
      .Append(Tweens::To(&x, 3.0f, 0.25f).SetEase(Ease::Linear))
      .SetLoops(2);
  Engine::RunFrames(33);  // 0.55 s: 10% into the second loop
  // 0.05 s into a 0.25 s move from 0 to 1 gives 0.2. Had the loop started from the last end, 3,
  // the value would be 2.6.
  EXPECT_NEAR(x, 0.2f, 1e-3f);
  Engine::RunFrames(30);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(loopStarts, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(TweenTest, NestedSequencesPlayInsideTheirParent) {
  float a = 0, b = 0, c = 0;
  std::vector<std::string> order;
  Sequence inner = Tweens::Sequence()
                       .Append(Tweens::To(&b, 1.0f, 0.25f).OnStart([&] { order.push_back("b"); }))
                       .Append(Tweens::To(&c, 1.0f, 0.25f).OnStart([&] { order.push_back("c"); }));
  Tweens::Sequence()
      .Append(Tweens::To(&a, 1.0f, 0.25f).OnStart([&] { order.push_back("a"); }))
      .Append(inner)
      .OnComplete([&] { order.push_back("done"); });
  Engine::RunFrames(20);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(c, 0.0f);
  // A nested sequence's handle stays valid and reports playing while its parent plays it; 20
  // frames are 0.333 s, inside b.
  EXPECT_TRUE(inner.IsPlaying());
  Engine::RunFrames(30);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "done"}));
  EXPECT_EQ(b + c, 2.0f);
}

TEST_F(TweenTest, SequenceRewindCompleteAndRestart) {
  float x = 0;
  int completes = 0;
  Sequence s = Tweens::Sequence()
                   .Append(Tweens::To(&x, 1.0f, 0.5f))
                   .Append(Tweens::To(&x, 2.0f, 0.5f))
                   .SetAutoKill(false)
                   .OnComplete([&] { ++completes; });
  Engine::RunFrames(40);
  EXPECT_GT(x, 1.0f);
  s.Rewind();
  EXPECT_EQ(x, 0.0f);
  EXPECT_FALSE(s.IsPlaying());
  // Completing from the rewound, paused state must still carry x through both parts to 2 and count
  // as a completion.
  s.Complete();
  EXPECT_EQ(x, 2.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(s.IsComplete());
  s.Restart();
  EXPECT_EQ(x, 0.0f);
  Engine::RunFrames(45);
  // 45 frames are 0.75 s, half way through the second part, which runs from 1 to 2: 1 + 0.75 =
  // 1.75.
  EXPECT_NEAR(x, 1.75f, 1e-3f);  // OutQuad half way through the second part
  Engine::RunFrames(15);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, LoopingSequenceInsideAYoyoPlaysBackThroughItsLoops) {
  float x = 0;
  Sequence inner =
      Tweens::Sequence().Append(Tweens::To(&x, 1.0f, 0.25f).SetEase(Ease::Linear)).SetLoops(2);
  // One outer pass is 0.5 s, the inner sequence's two loops. From 0.5 s on, the play head runs
  // backwards, so time T reads the timeline at 1 - T, and the inner sequence has to step from loop
  // 2 back into loop 1.
  Tweens::Sequence().Append(inner).SetLoops(2, LoopType::Yoyo);
  Engine::RunFrames(21);  // 0.35 s: inner loop 2 at 0.1
  EXPECT_NEAR(x, 0.4f, 1e-3f);
  Engine::RunFrames(15);  // 0.6 s: back at 0.4 on the timeline, inner loop 2 at 0.15
  EXPECT_NEAR(x, 0.6f, 1e-3f);
  Engine::RunFrames(18);  // 0.9 s: back in inner loop 1 at 0.1
  EXPECT_NEAR(x, 0.4f, 1e-3f);
  Engine::RunFrames(10);
  EXPECT_EQ(x, 0.0f);
}

TEST_F(TweenTest, RecordsComeBackCleanAfterSequencesTargetsAndWideValues) {
  // Records are reused last-released first; whatever a tween set on one must not reach the next
  // tenant, whichever way that one is made.
  int owner = 0;
  float a = 0, f = 0, b = 0, g = 0;
  Vector3 wide(0);
  // A vector with a getter and setter, to leave behind a record that held something other than a
  // plain float.
  Tweens::To([&] { return wide; }, [&](Vector3 v) { wide = v; }, Vector3(4, 5, 6), 1.0f);
  Sequence first = Tweens::Sequence().Append(Tweens::To(&a, 1.0f, 1.0f)).SetTarget(&owner);
  Engine::RunFrames(20);  // the sequence's play head is well past 0
  Tweens::KillAll();
  EXPECT_FALSE(first.IsActive());
  Engine::RunFrames(1);

  // A float tween that ends at once takes the sequence's record and gives it back.
  Tween quick = Tweens::To(&f, 1.0f, 0.0f);
  Engine::RunFrames(1);
  EXPECT_EQ(f, 1.0f);
  EXPECT_FALSE(quick.IsActive());

  int atZero = 0;
  // The callback at 0 fires only if the play head really starts at 0. One left over from `first`,
  // about 0.33 s in, would already be past it.
  Sequence second = Tweens::Sequence()
                        .InsertCallback(0, [&] { ++atZero; })
                        .Append(Tweens::To(&b, 1.0f, 0.5f).SetEase(Ease::Linear));
  Tween plain = Tweens::To(&g, 2.0f, 1.0f).SetEase(Ease::Linear);
  // `first` was the tween targeted at owner, so a match here would mean that its target had stuck
  // to a reused record.
  EXPECT_EQ(Tweens::Kill(&owner), 0);
  Engine::RunFrames(1);
  EXPECT_EQ(atZero, 1);
  // One step, no more and no less: b moves 1 in 0.5 s and g moves 2 in 1 s, so both gain 2 per
  // second.
  EXPECT_NEAR(b, 2 * kFrame, 1e-4f);
  EXPECT_NEAR(g, 2 * kFrame, 1e-4f);
  Engine::RunFrames(29);
  EXPECT_EQ(b, 1.0f);
  EXPECT_FALSE(second.IsActive());
  EXPECT_NEAR(g, 1.0f, 1e-3f);
  EXPECT_TRUE(plain.IsActive());
  EXPECT_EQ(atZero, 1);
}

TEST_F(TweenTest, SequenceOwnsItsTweens) {
  float x = 0, y = 0;
  int childKills = 0;
  Tween child = Tweens::To(&x, 1.0f, 1.0f).OnKill([&] { ++childKills; });
  Tween other = Tweens::To(&y, 1.0f, 1.0f);
  Sequence s = Tweens::Sequence().Append(child).Join(other);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Engine::RunFrames(10);
  child.Kill();  // nested: only the sequence controls it
  // Ignored just like the Kill above, while pausing the parent does show through the child's
  // handle.
  child.Pause();
  EXPECT_TRUE(child.IsPlaying());
  s.Pause();
  EXPECT_FALSE(child.IsPlaying());
  // Killing the sequence kills its parts too and runs their OnKill callbacks.
  s.Kill();
  EXPECT_FALSE(child.IsActive());
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(childKills, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // A started tween cannot join a sequence; it carries on alone.
  Tween started = Tweens::To(&y, 2.0f, 0.5f);
  // One frame is what makes the tween count as started, and that is why Append refuses it.
  Engine::RunFrames(1);
  // Capture has to begin before the faulty Append, or the warning would be missed.
  Log::StartCapture();
  Tweens::Sequence().Append(started);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "already started"));
  Engine::RunFrames(30);
  EXPECT_EQ(y, 2.0f);
}

// ---- transforms -------------------------------------------------------------------------------

TEST_F(TweenTest, TransformMovesRotatesAndScales) {
  auto* go = GameObject::Create("box");
  Transform* t = go->transform();
  t->SetPosition(Vector3(0, 0, 0));
  // 350 and 10 degrees are 20 apart through 0. Interpolating the plain numbers would pass 180 at
  // half time instead.
  t->SetEulerAngles(Vector3(0, 350, 0));
  TweenMove(t, Vector3(2, 4, 6), 0.5f).SetEase(Ease::Linear);
  TweenRotate(t, Vector3(0, 10, 0), 0.5f).SetEase(Ease::Linear);
  TweenScale(t, 3.0f, 0.5f).SetEase(Ease::Linear);
  // The transform itself serves as the tweens' target, so they can be looked up by it without
  // SetTarget.
  EXPECT_TRUE(Tweens::IsTweening(t));
  Engine::RunFrames(15);
  EXPECT_NEAR(t->position().y, 2.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(t->rotation(), Quat::identity), 0.0f, 0.05f);  // the short way, via 0
  EXPECT_NEAR(t->localScale().x, 2.0f, 1e-3f);
  Engine::RunFrames(15);
  EXPECT_NEAR(glm::distance(t->position(), Vector3(2, 4, 6)), 0.0f, 1e-5f);
  EXPECT_NEAR(Quat::Angle(t->rotation(), Quat::Euler(0, 10, 0)), 0.0f, 0.05f);
  EXPECT_EQ(t->localScale(), Vector3(3));
  EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST_F(TweenTest, SingleAxisTweensLeaveOtherAxesToOthers) {
  auto* parent = GameObject::Create("parent");
  parent->transform()->SetPosition(Vector3(10, 0, 0));
  auto* go = GameObject::Create("child", parent->transform());
  Transform* t = go->transform();
  t->SetLocalPosition(Vector3(1, 1, 1));
  // Three tweens share one position. Each must write its own axis on top of what the others have
  // just written; writing back a whole stored vector would undo their moves.
  TweenLocalMoveY(t, 5.0f, 0.5f);
  TweenLocalMoveX(t, -3.0f, 0.5f);
  TweenMoveZ(t, 9.0f, 0.5f);
  Engine::RunFrames(30);
  EXPECT_NEAR(glm::distance(t->localPosition(), Vector3(-3, 5, 9)), 0.0f, 1e-4f);
  // World x is the parent's 10 plus the local -3.
  EXPECT_NEAR(t->position().x, 7.0f, 1e-4f);
}

TEST_F(TweenTest, RotationModesAndQuaternionTweens) {
  auto* go = GameObject::Create("spinner");
  Transform* t = go->transform();
  // The start and end of a full turn are the same orientation, so the short way would not move at
  // all. This mode keeps the angle itself, and half time is therefore 180 degrees.
  Tween spin = TweenLocalRotate(t, Vector3(0, 360, 0), 1.0f, RotateMode::FastBeyond360)
                   .SetRelative()
                   .SetEase(Ease::Linear);
  Engine::RunFrames(30);
  EXPECT_NEAR(Quat::Angle(t->localRotation(), Quat::Euler(0, 180, 0)), 0.0f, 0.05f);
  Engine::RunFrames(30);
  EXPECT_NEAR(Quat::Angle(t->localRotation(), Quat::identity), 0.0f, 0.05f);
  EXPECT_FALSE(spin.IsActive());

  TweenRotateQuaternion(t, Quat::Euler(90, 0, 0), 0.5f).SetEase(Ease::Linear);
  Engine::RunFrames(15);
  EXPECT_NEAR(Quat::Angle(t->rotation(), Quat::identity), 45.0f, 0.1f);
  Engine::RunFrames(15);
  EXPECT_NEAR(Quat::Angle(t->rotation(), Quat::Euler(90, 0, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, PunchAndShakeSettleBackOnTheStart) {
  auto* go = GameObject::Create("coin");
  Transform* t = go->transform();
  t->SetLocalPosition(Vector3(1, 2, 3));
  // The punch peaks at up to 1 + 0.5 = 1.5, and with elasticity 0.5 it swings back to no less than
  // 1 - 0.5 * 0.5 = 0.75.
  TweenPunchScale(t, Vector3(0.5f), 0.5f, 4, 0.5f);
  TweenShakePosition(t, 0.5f, 0.2f, 20);
  float maxScale = 1, minScale = 1, maxOffset = 0;
  // Samples 29 of the 30 frames, so the extremes come from the motion itself and not from the
  // settled end value.
  for (int i = 0; i < 29; ++i) {
    Engine::RunFrames(1);
    maxScale = std::max(maxScale, t->localScale().x);
    minScale = std::min(minScale, t->localScale().x);
    maxOffset = std::max(maxOffset, glm::distance(t->localPosition(), Vector3(1, 2, 3)));
  }
  EXPECT_GT(maxScale, 1.25f);
  EXPECT_LE(maxScale, 1.5f);
  EXPECT_LT(minScale, 1.0f);   // swings back past the start...
  EXPECT_GT(minScale, 0.75f);  // ...by at most elasticity times as much
  EXPECT_GT(maxOffset, 0.02f);
  // Each axis may move by up to 0.2, so the longest offset is the diagonal, 0.2 * sqrt(3), about
  // 0.346.
  EXPECT_LE(maxOffset, 0.2f * std::sqrt(3.0f) + 1e-4f);
  Engine::RunFrames(1);
  EXPECT_NEAR(glm::distance(t->localScale(), Vector3(1)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(t->localPosition(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST_F(TweenTest, DestroyedTargetStopsItsTweensQuietly) {
  auto* go = GameObject::Create("doomed");
  auto* other = GameObject::Create("doomed-too");
  int completes = 0, kills = 0;
  float x = 0;
  Tween move = TweenMove(go->transform(), Vector3(5, 0, 0), 1.0f)
                   .OnComplete([&] { ++completes; })
                   .OnKill([&] { ++kills; });
  Sequence seq = Tweens::Sequence()
                     .Append(TweenScale(other->transform(), 2.0f, 0.5f))
                     .Join(Tweens::To(&x, 1.0f, 1.0f))
                     .OnComplete([&] { ++completes; });
  int alphaKills = 0;
  float alpha = 1;
  auto* panel = GameObject::Create("panel");
  // The lambdas touch just `alpha`, so SetTarget is the one link between this tween and the panel,
  // and it must be enough to stop it.
  Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f)
      .SetTarget(panel)
      .OnKill([&] { ++alphaKills; });
  Engine::RunFrames(10);
  // Both ways of destroying an object are covered: Destroy here, DestroyImmediate for the other
  // two.
  Destroy(go);
  DestroyImmediate(other);
  DestroyImmediate(panel);
  const float alphaThen = alpha;
  Engine::RunFrames(70);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(alphaKills, 1);
  EXPECT_EQ(alpha, alphaThen);
  EXPECT_EQ(x, 1.0f);  // the sequence plays on without the dead part
  // This one completion is the sequence's. The move lost its target, so it is killed without
  // completing.
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(seq.IsActive());
  // A null transform yields a dead handle instead of a tween.
  EXPECT_FALSE(TweenMove(nullptr, Vector3(1), 1.0f).IsActive());
}

// ---- re-entrancy ------------------------------------------------------------------------------

TEST_F(TweenTest, CallbacksMayKillCreateAndCompleteTweensDuringTheStep) {
  float early = 0, victim = 0, late = 0, spawned = 0, finished = 0;
  // Tweens are stepped in creation order, which is what puts this one before the killer and
  // lateTween after it.
  Tween before = Tweens::To(&early, 1.0f, 1.0f);
  // Declared up front because the callback below refers to handles that are filled in later.
  Tween spawn;
  Tween lateTween;
  Tween finishMe;
  int frames = 0;
  Tween killer = Tweens::To(&victim, 1.0f, 1.0f).OnUpdate([&] {
    if (++frames != 5) return;
    before.Kill();     // already stepped this frame
    lateTween.Kill();  // not yet stepped this frame
    finishMe.Complete();
    spawn = Tweens::To(&spawned, 1.0f, 0.5f).SetEase(Ease::Linear);
    // Tweens made from a pointer have that address as their target, so this finds the tween whose
    // callback is running.
    Tweens::Kill(&victim);  // itself
  });
  lateTween = Tweens::To(&late, 1.0f, 1.0f);
  finishMe = Tweens::To(&finished, 2.0f, 1.0f);
  Engine::RunFrames(5);
  const float lateThen = late;
  EXPECT_FALSE(killer.IsActive());
  EXPECT_FALSE(before.IsActive());
  EXPECT_FALSE(lateTween.IsActive());
  EXPECT_EQ(finished, 2.0f);
  EXPECT_EQ(spawned, 0.0f);  // waits for the next step
  EXPECT_TRUE(spawn.IsActive());
  Engine::RunFrames(15);
  EXPECT_NEAR(spawned, 0.5f, 1e-3f);
  EXPECT_EQ(late, lateThen);
  // Only the spawned tween is left: three were killed and one was completed.
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, CallbacksMayKillEverythingAndReplaceThemselves) {
  std::vector<float> values(50, 0.0f);
  float trigger = 0;
  // Ends in the third frame. KillAll(true) completes the other fifty, and each of their callbacks
  // calls KillAll(true) again, so the call nests inside its own walk over the tweens.
  Tweens::To(&trigger, 1.0f, 0.05f).OnComplete([] { Tweens::KillAll(true); });
  for (float& v : values) Tweens::To(&v, 1.0f, 1.0f).OnComplete([] { Tweens::KillAll(true); });
  Engine::RunFrames(3);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  for (float v : values) EXPECT_EQ(v, 1.0f);

  int replaced = 0, firstRuns = 0;
  std::string big(64, 'x');  // a capture too big for the function's inline storage
  Tween self = Tweens::To(&trigger, 0.0f, 1.0f);
  self.OnUpdate([&, self, big] {
    ++firstRuns;
    self.OnUpdate([&] { ++replaced; });  // replaces the running callback
    EXPECT_EQ(big.size(), 64u);          // its captures are still alive
  });
  Engine::RunFrames(3);
  EXPECT_EQ(firstRuns, 1);
  // The first frame runs the original callback, the two after it the replacement.
  EXPECT_EQ(replaced, 2);
  // A sequence killed by its own part mid-step.
  float x = 0;
  // Declared before it is assigned, because the part's callback has to name the sequence that
  // contains it.
  Sequence s;
  s = Tweens::Sequence()
          .Append(Tweens::To(&x, 1.0f, 0.1f).OnComplete([&] { s.Kill(); }))
          .AppendCallback([] { ADD_FAILURE(); });
  Engine::RunFrames(20);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(x, 1.0f);
}

TEST_F(TweenTest, TweensUnlistedBehindTheStepsBackAreNotListedTwiceWhenReused) {
  // The step lists its survivors as it goes; a tween killed by someone else meanwhile may already
  // be listed. Its record must not be handed out again while it still is, or the tween given it
  // next would step twice a frame.
  struct KillOnRelease {
    Tween victim;
    // Runs when the last owner lets go, so the kill happens while a finished tween's callback is
    // being released rather than while one is being called.
    ~KillOnRelease() { victim.Kill(); }
  };
  enum class Way { LaterUpdate, LaterComplete, EarlierUpdate, CaptureReleased, Between, Nested };
  for (Way way : {Way::LaterUpdate, Way::LaterComplete, Way::EarlierUpdate, Way::CaptureReleased,
                  Way::Between, Way::Nested}) {
    SCOPED_TRACE(static_cast<int>(way));
    // Starts each case with a new engine, which also drops the previous case's tweens before any
    // frame could write to locals that no longer exist.
    Engine::Shutdown();
    Engine::Init();
    float v = 0, w = 0, other = 0, done = 0;
    Tween victim;
    bool fired = false;
    auto once = [&](auto f) {
      return [&fired, f] {
        // The flag is set before the call, so f cannot run a second time, even if it leads back
        // here.
        if (!fired) (fired = true, f());
      };
    };
    // Created before the victim so that it is stepped first.
    if (way == Way::EarlierUpdate) {
      Tweens::To(&other, 1.0f, 1.0f).OnUpdate(once([&] { victim.Kill(); }));
    }
    victim = Tweens::To(&v, 1.0f, 1.0f);
    // Paused, so that the step leaves it unstarted; a started tween could not be appended to a
    // sequence.
    if (way == Way::Nested) victim.Pause();
    Tweens::To(&done, 1.0f, 0.0f);  // ends in its own step, so the list has a gap
    Tween plain = Tweens::To(&w, 1.0f, 1.0f);
    switch (way) {
      case Way::LaterUpdate:
        Tweens::To(&other, 1.0f, 1.0f).OnUpdate(once([&] { victim.Kill(); }));
        break;
      case Way::LaterComplete:
        Tweens::To(&other, 1.0f, 0.0f).OnComplete([&] { victim.Kill(); });
        break;
      case Way::CaptureReleased: {
        // The local pointer goes away at the end of this case, leaving the callback as the owner
        // whose release kills the victim.
        auto guard = std::make_shared<KillOnRelease>();
        guard->victim = victim;
        Tweens::To(&other, 1.0f, 0.0f).OnComplete([guard] {});
        break;
      }
      case Way::Nested:
        Tweens::To(&other, 1.0f, 1.0f).OnUpdate(once([&] { Tweens::Sequence().Append(victim); }));
        break;
      case Way::Between:
      case Way::EarlierUpdate:
        break;
    }
    Engine::RunFrames(1);
    // Kills the victim between two steps, the one case in which no step is under way.
    if (way == Way::Between) victim.Kill();
    // When nested, the victim lives on as part of the new sequence; in the other cases it is dead.
    EXPECT_EQ(victim.IsActive(), way == Way::Nested);
    const int before = Tweens::ActiveCount();

    std::vector<float> fresh(40, 0.0f);
    // Forty new tweens are more than have been released so far, so any record that can be handed
    // out again is likely to be among them.
    for (float& f : fresh) Tweens::To(&f, 1.0f, 1.0f).SetEase(Ease::Linear);
    Engine::RunFrames(6);
    // A tween listed twice would stand at 12 * kFrame = 0.2 here instead of 0.1.
    for (float f : fresh) EXPECT_NEAR(f, 6 * kFrame, 1e-4f);
    EXPECT_EQ(Tweens::ActiveCount(), before + 40);
    EXPECT_TRUE(plain.IsActive());
    EXPECT_GT(w, 0.0f);
  }
}

// ---- engine life ------------------------------------------------------------------------------

TEST(TweenEngine, SurvivesShutdownAndInitInOneProcess) {
  // Starts and stops the engine itself, which is why the test does not use the fixture.
  Engine::Init();
  float x = 0;
  // Ten seconds long, so it is certainly still running when the engine shuts down.
  Tween old = Tweens::To(&x, 1.0f, 10.0f);
  Tweens::SetDefaultIgnoreTimeScale(true);
  Engine::RunFrames(2);
  Engine::Shutdown();
  EXPECT_FALSE(old.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);

  Engine::Init();
  // The default set in the first engine life must not carry over into the second.
  EXPECT_FALSE(Tweens::DefaultIgnoreTimeScale());
  const float frozen = x;
  float y = 0;
  Tween fresh = Tweens::To(&y, 1.0f, 0.25f);
  Engine::RunFrames(15);
  EXPECT_EQ(y, 1.0f);
  // The old tween must not resume in the new engine and go on writing to x.
  EXPECT_EQ(x, frozen);
  EXPECT_FALSE(old.IsActive());
  EXPECT_FALSE(fresh.IsActive());
  Engine::Shutdown();
}

}  // namespace
