/*
 * Taps the showcase screen's buttons and follows the result frame by frame. One test replays the
 * screen with each of its three show animations, the other checks that an early tap is swallowed.
 * The fixture only creates the screen; each test shows it and lets a second pass, so the first
 * animation is over before anything is measured.
 */
#include "content/widget_showcase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui_fixture.h"

namespace tervane::content {
namespace {

using engine::Engine;
using Kind = WidgetShowcaseUIController::ShowKind;

class WidgetShowcaseTest : public ui_test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    screen = WidgetShowcaseUIController::Create(5);
  }
  void Click(engine::Button* b) {
    Tap(engine::ScreenBounds(engine::EnsureRectTransform(b->gameObject())).center());
  }
  // Which of the three kinds moved away from their end value since the screen came back.
  struct Seen {
    bool slid, faded, tinted;
  };
  // Flags latch over 90 frames, so one frame away from the end value is enough. Frames with the
  // screen still hidden are skipped, as their values say nothing about the show animation.
  Seen Watch() {
    Seen s{false, false, false};
    for (int i = 0; i < 90; ++i) {
      Engine::Frame();
      if (!screen->IsActive()) continue;
      s.slid |= screen->slide()->rectTransform->anchoredPosition().y < -1;
      s.faded |= screen->fade()->canvasGroup->alpha < 0.99f;
      const engine::Color d = screen->tint()->image->color - screen->tint()->endValue;
      // The channel furthest off decides: a tint that differs by 0.02 in green alone still counts.
      s.tinted |= std::max({std::abs(d.r), std::abs(d.g), std::abs(d.b)}) > 0.01f;
    }
    return s;
  }

  WidgetShowcaseUIController* screen = nullptr;
};

TEST_F(WidgetShowcaseTest, EachKindButtonHidesTheScreenAndBringsItBackWithThatAnimation) {
  screen->Show();
  Engine::RunSeconds(1);
  struct Case {
    Kind kind;
    bool slid, faded, tinted;
  };
  // The false entries are checked too, so an animation left on from the previous kind fails the
  // case.
  for (const Case& c : {Case{Kind::Slide, true, false, false}, Case{Kind::Fade, false, true, false},
                        Case{Kind::Tint, false, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Click(screen->kindButton(c.kind));
    EXPECT_EQ(screen->showKind(), c.kind);
    // Stops while the screen is hidden, so Watch sees the return from its first frame.
    Engine::RunSeconds(0.35);
    EXPECT_FALSE(screen->IsActive()) << "faded out first";
    Seen seen = Watch();
    EXPECT_TRUE(screen->IsActive());
    EXPECT_EQ(seen.slid, c.slid);
    EXPECT_EQ(seen.faded, c.faded);
    EXPECT_EQ(seen.tinted, c.tinted);
    Engine::RunSeconds(1);
  }
}

// While the panel slides in, a tap where Resume will be lands on the blocker.
TEST_F(WidgetShowcaseTest, ItsBlockSwallowsTheTapThatComesTooSoon) {
  int resumed = 0;
  screen->onResume = [&] { ++resumed; };
  screen->Show();
  Engine::RunSeconds(1);
  // Measured with the panel at rest, because the button moves with it during the slide.
  const engine::Vector2 resumeAt =
      engine::ScreenBounds(engine::EnsureRectTransform(screen->resumeButton()->gameObject()))
          .center();
  screen->SetActive(false);
  screen->Show();
  Tap(resumeAt);
  Engine::RunSeconds(0.2);
  Tap(resumeAt);
  EXPECT_EQ(resumed, 0);
  // Waits the whole block again although 0.2 seconds have gone, which puts the last tap past its
  // end.
  Engine::RunSeconds(screen->showBlockDuration);
  Tap(resumeAt);
  EXPECT_EQ(resumed, 1);
}

}  // namespace
}  // namespace tervane::content
