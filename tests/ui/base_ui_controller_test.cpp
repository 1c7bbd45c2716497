/*
 * Drives screens and a pop-up through show, hide and input blocking, on simulated time. A button
 * in the middle of the screen counts the taps that get through, and a single blocker image,
 * created after the button and therefore above it, swallows them while it is active. Callbacks
 * write to a log, so both their order and their number can be checked. Plain screens clear a
 * callback once it has run, while the pop-up keeps its own.
 */
#include "ui/common/base_ui_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "tests/platform/ui_fixture.h"
#include "ui/common/ui_animation_anchored_pos.h"
#include "ui/common/ui_animation_canvas_group.h"

namespace tervane {
namespace {

using engine::Engine;
using engine::GameObject;
using ::testing::ElementsAre;

// A pop-up built the way the home scene's panels are: a fade-out group and one slide-in.
class TestPopUp : public BaseUIController {
  ENGINE_COMPONENT(TestPopUp)
 public:
  std::vector<engine::Ref<UIAnimationBase>> showAnimations;
  engine::Ref<UIAnimationCanvasGroup> fadeOutAnimation;
  // Counts runs of the extra step handed to ShowPopUp.
  int ownSteps = 0;

  void Show() override {
    ShowPopUp(showAnimations, fadeOutAnimation.get(), [this] { ++ownSteps; });
  }
  void Hide() override { HidePopUp(fadeOutAnimation.get()); }
};

// The base SetUp must run first, since root() needs the canvas. The blocker starts inactive, or it
// would swallow taps before any Block call.
class BaseUIControllerTest : public ui_test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    target = engine::ui::CreateButton(root(), "Target", "Target", {400, 300});
    target->onClick.AddListener([this] { ++clicks; });
    blockerImage = engine::ui::CreateInputBlocker(root());
    blockerImage->gameObject()->SetActive(false);
  }
  // Screens start hidden, so that Show has something to change, and they all share the one
  // blocker.
  BaseUIController* NewScreen(const std::string& name) {
    GameObject* go = engine::ui::CreateUIObject(name, root());
    auto* s = go->AddComponent<BaseUIController>();
    s->blocker = blockerImage->gameObject();
    go->SetActive(false);
    return s;
  }
  bool BlockerUp() const { return blockerImage->gameObject()->activeSelf(); }
  void TapCentre() { Tap({640, 360}); }

  engine::Button* target = nullptr;
  engine::Image* blockerImage = nullptr;
  int clicks = 0;
  std::vector<std::string> log;
};

TEST_F(BaseUIControllerTest, ShowAndHideRaiseTheirCallbackOnceAndClearIt) {
  BaseUIController* s = NewScreen("Screen");
  s->Show();  // nothing assigned: only shown
  EXPECT_TRUE(s->IsActive());

  s->OnShow = [this] { log.push_back("shown"); };
  s->Show();
  // The first Show cleared the callback, so this one raises nothing.
  s->Show();
  EXPECT_THAT(log, ElementsAre("shown"));
  EXPECT_FALSE(s->OnShow);

  // A callback that assigns the field again loses that assignment to the clearing.
  s->OnHide = [this, s] {
    log.push_back("hidden");
    s->OnHide = [this] { log.push_back("re-assigned"); };
  };
  s->Hide();
  EXPECT_FALSE(s->IsActive());
  s->Show();
  s->Hide();
  EXPECT_THAT(log, ElementsAre("shown", "hidden"));
  EXPECT_FALSE(s->OnHide);

  // SetActive moves the object only.
  s->OnShow = [this] { log.push_back("not raised"); };
  s->SetActive(true);
  EXPECT_TRUE(s->IsActive());
  s->SetActive(false);
  EXPECT_THAT(log, ElementsAre("shown", "hidden"));
}

// The home scene's way: the owner assigns the next step right before each show or hide.
TEST_F(BaseUIControllerTest, AnOwnerChainsTwoScreensThroughTheCallbacks) {
  BaseUIController* menu = NewScreen("Menu");
  BaseUIController* map = NewScreen("Map");
  menu->Show();
  // The next screen's callback is assigned before its Show, as that call raises it straight away.
  // The whole chain runs inside menu->Hide(), which is why no frame is needed before the checks.
  menu->OnHide = [this, map] {
    log.push_back("menu hidden");
    map->OnShow = [this] { log.push_back("map shown"); };
    map->Show();
  };
  menu->Hide();
  EXPECT_FALSE(menu->IsActive());
  EXPECT_TRUE(map->IsActive());
  EXPECT_THAT(log, ElementsAre("menu hidden", "map shown"));

  // Back again: the chain ran once, so hiding the menu a second time starts nothing.
  map->OnHide = [menu] { menu->Show(); };
  map->Hide();
  EXPECT_TRUE(menu->IsActive());
  menu->Hide();
  EXPECT_FALSE(map->IsActive());
  EXPECT_THAT(log, ElementsAre("menu hidden", "map shown"));
}

// Taps at 0 and 0.8 seconds fall within the one-second block and leave the count at 1. The blocker
// is down after 0.8 + 0.2 = 1 second.
TEST_F(BaseUIControllerTest, ClickDuringABlockReachesNothingAndOneAfterItDoes) {
  BaseUIController* s = NewScreen("Screen");
  TapCentre();
  ASSERT_EQ(clicks, 1);

  s->Block(1);
  EXPECT_TRUE(BlockerUp());
  TapCentre();
  Engine::RunSeconds(0.8);
  TapCentre();
  EXPECT_EQ(clicks, 1);
  Engine::RunSeconds(0.2);
  EXPECT_FALSE(BlockerUp());
  TapCentre();
  EXPECT_EQ(clicks, 2);
}

TEST_F(BaseUIControllerTest, BlocksAreNotCountedAndZeroBlocksNothing) {
  BaseUIController* s = NewScreen("Screen");
  s->Block(0);
  s->Block(-1);
  EXPECT_FALSE(BlockerUp());
  // An up blocker is left up by a zero block, too.
  blockerImage->gameObject()->SetActive(true);
  s->Block(0);
  // Time is run to show that a zero block does not lift the blocker later either.
  Engine::RunSeconds(0.5);
  EXPECT_TRUE(BlockerUp());
  blockerImage->gameObject()->SetActive(false);

  // The shorter block ends first and lifts the blocker while the longer one still runs.
  s->Block(1);
  s->Block(0.5f);
  // At 0.45 seconds both blocks are running. At 0.55 the shorter one has lifted the blocker,
  // though the longer one has 0.45 seconds left.
  Engine::RunSeconds(0.45);
  EXPECT_TRUE(BlockerUp());
  Engine::RunSeconds(0.1);
  EXPECT_FALSE(BlockerUp());
  TapCentre();
  EXPECT_EQ(clicks, 1);
}

TEST_F(BaseUIControllerTest, BlockRunsOnGameTime) {
  BaseUIController* s = NewScreen("Screen");
  // At time scale 0 the two seconds do not count towards the block, so the full 0.5 is still due
  // once the scale is back at 1.
  engine::Time::SetTimeScale(0);
  s->Block(0.5f);
  Engine::RunSeconds(2);
  EXPECT_TRUE(BlockerUp());
  engine::Time::SetTimeScale(1);
  Engine::RunSeconds(0.55);
  EXPECT_FALSE(BlockerUp());
}

// The durations are chosen so that the stages can be told apart. Showing blocks for 0.3 and slides
// for 0.5 seconds, so both are over at 0.6. Hiding blocks for 0.2 but fades for 0.4, so the pop-up
// is still active at 0.3 and gone at 0.45.
TEST_F(BaseUIControllerTest, PopUpShowsWithItsAnimationsAndHidesAtTheEndOfItsFade) {
  GameObject* go = engine::ui::CreateUIObject("PopUp", root(), {600, 400});
  go->SetActive(false);
  auto* popUp = go->AddComponent<TestPopUp>();
  popUp->blocker = blockerImage->gameObject();
  popUp->showBlockDuration = 0.3f;
  popUp->hideBlockDuration = 0.2f;
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* fade = go->AddComponent<UIAnimationCanvasGroup>();
  fade->canvasGroup = group;
  fade->startValue = 1;
  fade->endValue = 0;
  fade->duration = 0.4f;
  GameObject* frame = engine::ui::CreateUIObject("Frame", go->transform());
  auto* slide = frame->AddComponent<UIAnimationAnchoredPos>();
  slide->rectTransform = engine::EnsureRectTransform(frame);
  slide->offset = {0, -500};
  slide->duration = 0.5f;
  // Called with the frame at rest at (0, 0) and the offset set. Show then puts the frame at (0,
  // -500) and slides it back to rest.
  slide->Initialize();
  popUp->showAnimations = {slide};
  popUp->fadeOutAnimation = fade;
  group->alpha = 0;  // as the last hide left it

  popUp->OnShow = [this] { log.push_back("shown"); };
  popUp->OnHide = [this] { log.push_back("hidden"); };
  popUp->Show();
  EXPECT_TRUE(popUp->IsActive());
  // Show undoes the alpha of 0 at once; without that the pop-up would be active but invisible.
  EXPECT_EQ(group->alpha, 1);
  EXPECT_TRUE(BlockerUp());
  EXPECT_EQ(popUp->ownSteps, 1);
  EXPECT_EQ(slide->rectTransform->anchoredPosition(), engine::Vector2(0, -500));
  Engine::RunSeconds(0.6);
  EXPECT_EQ(slide->rectTransform->anchoredPosition(), engine::Vector2(0, 0));
  EXPECT_FALSE(BlockerUp());

  popUp->Hide();
  EXPECT_TRUE(BlockerUp());
  EXPECT_FALSE(group->interactable) << "no touches while it fades";
  Engine::RunSeconds(0.3);
  EXPECT_TRUE(popUp->IsActive());
  Engine::RunSeconds(0.15);
  EXPECT_FALSE(popUp->IsActive());
  // Touches are given back when the fade ends, so the next show is usable. The alpha stays at 0
  // until then.
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(group->alpha, 0);

  // The pop-up keeps its callbacks: they run on every show and hide.
  popUp->Show();
  // No time passes before the log is checked, so OnHide is raised by the Hide call itself and not
  // at the end of the fade.
  popUp->Hide();
  EXPECT_THAT(log, ElementsAre("shown", "hidden", "shown", "hidden"));
}

}  // namespace
}  // namespace tervane
