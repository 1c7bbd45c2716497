/*
 * Plays the three UI animations, a slide, a fade and a tint, on the engine's stepped clock and
 * compares the animated value before, during and after the run. The fixture's helpers only build
 * an element and fill in its values; a test then sets timing and flags, which have to be in place
 * before PlayTween. A slide also needs Initialize first, which records where the element rests. No
 * time is run between PlayTween and the first read, so that read shows what the call itself wrote.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui_fixture.h"
#include "ui/common/ui_animation_anchored_pos.h"
#include "ui/common/ui_animation_canvas_group.h"
#include "ui/common/ui_animation_image.h"

namespace tervane {
namespace {

using engine::Color;
using engine::Engine;
using engine::Vector2;

class UIAnimationTest : public ui_test::UITest {
 protected:
  // The resting place (40, 80) is the base of the slide positions expected below: an offset of (0,
  // -300) gives (40, -220).
  engine::GameObject* Element() {
    engine::GameObject* go = engine::ui::CreateUIObject("Element", root(), {200, 100});
    engine::EnsureRectTransform(go)->SetAnchoredPosition({40, 80});
    return go;
  }
  // Initialize is left to the caller, since one case plays the slide without it.
  UIAnimationAnchoredPos* Slide(Vector2 offset) {
    engine::GameObject* go = Element();
    auto* a = go->AddComponent<UIAnimationAnchoredPos>();
    a->rectTransform = engine::EnsureRectTransform(go);
    a->offset = offset;
    return a;
  }
  UIAnimationCanvasGroup* Fade(float from, float to) {
    engine::GameObject* go = Element();
    auto* a = go->AddComponent<UIAnimationCanvasGroup>();
    a->canvasGroup = go->AddComponent<engine::CanvasGroup>();
    a->startValue = from;
    a->endValue = to;
    return a;
  }
  UIAnimationImage* Tint(Color from, Color to) {
    engine::Image* image = engine::ui::CreateImage(root(), "Tinted");
    auto* a = image->gameObject()->AddComponent<UIAnimationImage>();
    a->image = image;
    a->startValue = from;
    a->endValue = to;
    return a;
  }
};

// Each kind: the value it jumps to when played, the value it ends on, and how long it takes.
TEST_F(UIAnimationTest, EachKindJumpsToItsStartAndEndsOnItsEndAfterItsDuration) {
  // make builds the element when its turn comes; read may run only after it, as the pointers it
  // follows are null until then.
  struct Case {
    std::string name;
    std::function<UIAnimationBase*()> make;
    std::function<std::string()> read;  // the animated value as text
    std::string start, end;
  };
  // Rounds to whole units so that a small float error in the tween cannot change the text.
  auto pos = [](UIAnimationAnchoredPos* a) {
    return [a] {
      Vector2 p = a->rectTransform->anchoredPosition();
      return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
             std::to_string(static_cast<int>(std::lround(p.y)));
    };
  };
  // Declared outside the table because its lambdas capture them by reference. Two cases share
  // stayPut, which works because each make assigns it anew before that case reads it.
  UIAnimationAnchoredPos* slideIn = nullptr;
  UIAnimationAnchoredPos* slideOut = nullptr;
  UIAnimationAnchoredPos* stayPut = nullptr;
  UIAnimationCanvasGroup* fade = nullptr;
  UIAnimationImage* tint = nullptr;
  const Case cases[] = {
      {"slide in (inverse)",
       [&] {
         slideIn = Slide({0, -300});
         slideIn->Initialize();
         return slideIn;
       },
       [&] { return pos(slideIn)(); }, "40,-220", "40,80"},
      {"slide out",
       [&] {
         slideOut = Slide({500, 0});
         // With inverse off the slide runs from the resting place to the offset one: 40 + 500 =
         // 540.
         slideOut->inverse = false;
         slideOut->Initialize();
         return slideOut;
       },
       [&] { return pos(slideOut)(); }, "40,80", "540,80"},
      {"slide without reset starts where it is",
       [&] {
         stayPut = Slide({0, 100});
         stayPut->Initialize();
         stayPut->resetOnStart = false;
         // Moved after Initialize, so the recorded end stays (40, 80) while the start is taken
         // from here.
         stayPut->rectTransform->SetAnchoredPosition({-60, 0});
         return stayPut;
       },
       [&] { return pos(stayPut)(); }, "-60,0", "40,80"},
      {"slide played before Initialize goes to zero",
       [&] {
         // Neither end has been recorded yet, so the offset counts for nothing.
         stayPut = Slide({0, 100});
         return stayPut;
       },
       [&] { return pos(stayPut)(); }, "0,0", "0,0"},
      {"canvas group",
       [&] {
         fade = Fade(0.2f, 0.9f);
         return fade;
       },
       [&] { return std::to_string(fade->canvasGroup->alpha); }, std::to_string(0.2f),
       std::to_string(0.9f)},
      {"image",
       [&] {
         tint = Tint(Color(1, 0, 0, 1), Color(0, 0, 1, 0.5f));
         return tint;
       },
       [&] {
         // Green is left out: it is 0 at both ends.
         Color c = tint->image->color;
         return std::to_string(c.r) + " " + std::to_string(c.b) + " " + std::to_string(c.a);
       },
       std::to_string(1.0f) + " " + std::to_string(0.0f) + " " + std::to_string(1.0f),
       std::to_string(0.0f) + " " + std::to_string(1.0f) + " " + std::to_string(0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIAnimationBase* a = c.make();
    a->duration = 0.5f;
    engine::Tween t = a->PlayTween();
    EXPECT_EQ(t, a->tween);
    EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
    EXPECT_EQ(c.read(), c.start);
    Engine::RunSeconds(0.25);
    EXPECT_TRUE(a->tween.IsPlaying());
    // 0.25 + 0.3 = 0.55 s, just past the 0.5 s duration.
    Engine::RunSeconds(0.3);
    EXPECT_EQ(c.read(), c.end);
    EXPECT_FALSE(a->tween.IsActive());
  }
}

TEST_F(UIAnimationTest, DefaultsSlideAnElementBackToItsPlaceOverOneSecondEasedInAndOut) {
  UIAnimationAnchoredPos* a = Slide({0, -400});
  a->Initialize();
  // startPosition is the resting place and endPosition the offset one, 80 - 400 = -320; the
  // default direction plays from the second to the first.
  EXPECT_EQ(a->startPosition(), Vector2(40, 80));
  EXPECT_EQ(a->endPosition(), Vector2(40, -320));
  a->PlayTween();
  Engine::RunSeconds(0.1);
  const float early = a->rectTransform->anchoredPosition().y;
  Engine::RunSeconds(0.4);
  const float middle = a->rectTransform->anchoredPosition().y;
  // Eased in: after a tenth of the time far less than a tenth of the way; half-way at half time.
  EXPECT_LT(early, -320 + 0.1f * 400);
  // -120 is midway between -320 and 80; the margin of 20 allows for the frame on which the clock
  // stops.
  EXPECT_NEAR(middle, -120, 20);
  Engine::RunSeconds(0.55);
  EXPECT_EQ(a->rectTransform->anchoredPosition(), Vector2(40, 80));
}

TEST_F(UIAnimationTest, DelayHoldsTheStartValue) {
  UIAnimationCanvasGroup* a = Fade(0, 1);
  a->duration = 0.2f;
  a->delay = 0.5f;
  a->disableTouch = false;
  a->PlayTween();
  Engine::RunSeconds(0.45);
  EXPECT_EQ(a->canvasGroup->alpha, 0);
  // 0.45 + 0.3 = 0.75 s, past the 0.5 s delay plus the 0.2 s fade.
  Engine::RunSeconds(0.3);
  EXPECT_EQ(a->canvasGroup->alpha, 1);
}

// The group gets back the flag it had, also when that was false, and a completion step the
// caller attaches does not take the restore's place.
TEST_F(UIAnimationTest, CanvasGroupTakesNoTouchesWhileItFadesAndRestoresTheFlagItFound) {
  for (bool found : {true, false}) {
    SCOPED_TRACE(found ? "was interactable" : "was not interactable");
    UIAnimationCanvasGroup* a = Fade(1, 0);
    a->duration = 0.3f;
    a->canvasGroup->interactable = found;
    bool completed = false;
    a->PlayTween().OnComplete([&] { completed = true; });
    // Cleared by PlayTween itself, before a frame has run.
    EXPECT_FALSE(a->canvasGroup->interactable);
    Engine::RunSeconds(0.35);
    EXPECT_TRUE(completed);
    EXPECT_EQ(a->canvasGroup->interactable, found);
  }
  UIAnimationCanvasGroup* touchable = Fade(0, 1);
  touchable->disableTouch = false;
  touchable->PlayTween();
  EXPECT_TRUE(touchable->canvasGroup->interactable);
}

TEST_F(UIAnimationTest, StopTweenLeavesTheValueWhereItWasAndForgetsTheTween) {
  UIAnimationImage* a = Tint(Color(0, 0, 0, 1), Color(1, 1, 1, 1));
  a->PlayTween();
  // Half of the default one second, so the colour is caught well between its two ends.
  Engine::RunSeconds(0.5);
  a->StopTween();
  const Color stopped = a->image->color;
  EXPECT_GT(stopped.r, 0.1f);
  EXPECT_LT(stopped.r, 0.9f);
  EXPECT_FALSE(a->tween.IsActive());
  Engine::RunSeconds(1);
  EXPECT_EQ(a->image->color, stopped);
  a->StopTween();  // nothing left to stop
}

// A screen shown from the pause panel plays its animations while the game stands still.
TEST_F(UIAnimationTest, AnimationsMadeWhileTweensIgnoreTheTimeScaleRunAtTimeScaleZero) {
  engine::Time::SetTimeScale(0);
  engine::Tweens::SetDefaultIgnoreTimeScale(true);
  UIAnimationCanvasGroup* a = Fade(0, 1);
  a->duration = 0.3f;
  a->PlayTween();
  // The setting counts when the tween is made, so switching it back here leaves the running fade
  // unscaled.
  engine::Tweens::SetDefaultIgnoreTimeScale(false);
  Engine::RunSeconds(0.35);
  EXPECT_EQ(a->canvasGroup->alpha, 1);
  EXPECT_TRUE(a->canvasGroup->interactable);
  engine::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace tervane
