#include <string>
#include <vector>

#include "platform/ui/event_handlers.h"
#include "platform/ui/mask.h"
#include "tests/platform/ui_fixture.h"

using namespace engine;
using ui_test::UITest;

namespace {

// Records every pointer event it gets, with the delta.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  ENGINE_COMPONENT(Recorder)
 public:
  std::vector<std::string> events;
  std::vector<Vector2> dragDeltas;
  void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    events.push_back("drag");
    dragDeltas.push_back(e.delta);
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

Image* Box(Transform* parent, const char* name, Vector2 pos, Vector2 size) {
  Image* img = ui::CreateImage(parent, name, Color::white(), size);
  img->rectTransform()->SetAnchoredPosition(pos);
  return img;
}

TEST_F(UITest, AClickLandsOnTheTopmostTargetAndSkipsWhatDoesNotBlock) {
  // Centred canvas of 1280 x 720: anchored (0, 0) is the screen centre (640, 360).
  Button* below = ui::CreateButton(root(), "Below", "B", {300, 300});
  int belowClicks = 0;
  below->onClick.AddListener([&] { ++belowClicks; });
  Button* above = ui::CreateButton(root(), "Above", "A", {100, 100});
  int aboveClicks = 0;
  above->onClick.AddListener([&] { ++aboveClicks; });

  Tap({640, 360});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 0);
  Tap({760, 360});  // outside the small one, inside the large one
  EXPECT_EQ(belowClicks, 1);

  // A canvas group that does not block lets the touch through to what lies below.
  auto* group = above->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap({640, 360});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 2);

  // So does a graphic that is not a raycast target; the label child never was one.
  group->blocksRaycasts = true;
  above->targetGraphic->raycastTarget = false;
  Tap({640, 360});
  EXPECT_EQ(belowClicks, 3);

  // A non-interactable button swallows the touch but does not click.
  above->targetGraphic->raycastTarget = true;
  above->interactable = false;
  Tap({640, 360});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 3);

  // Released away from where it was pressed: no click for either.
  above->interactable = true;
  Down({640, 360});
  Up({760, 360});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 3);
}

TEST_F(UITest, LaterCanvasesAndMasksDecideWhatATouchReaches) {
  Canvas* top = ui::CreateCanvas("Top", {1280, 720}, 0.5f, 5);
  Image* overlay = Box(top->transform(), "Overlay", {0, 0}, {200, 200});
  Image* under = Box(root(), "Under", {0, 0}, {200, 200});
  EventSystem* es = EventSystem::current();
  Down({640, 360});
  EXPECT_TRUE(es->IsPointerOverGameObject(1));
  EXPECT_EQ(es->GetPointerData(1)->pointerEnter.get(), overlay->gameObject());
  Up({640, 360});
  EXPECT_FALSE(es->IsPointerOverGameObject(1));

  // A mask cuts off the part of a child that sticks out of it.
  overlay->gameObject()->SetActive(false);
  Image* maskImage = Box(root(), "Mask", {300, 0}, {100, 100});
  maskImage->gameObject()->AddComponent<RectMask2D>();
  Image* child = Box(maskImage->transform(), "Wide", {0, 0}, {400, 50});
  Down({940, 360});
  EXPECT_EQ(es->GetPointerData(1)->pointerEnter.get(), child->gameObject());
  Up({940, 360});
  Down({1060, 360});  // on the child, outside the mask
  EXPECT_FALSE(es->IsPointerOverGameObject(1));
  Up({1060, 360});
  (void)under;
}

TEST_F(UITest, DragEventsArriveInOrderWithDeltas) {
  Image* img = Box(root(), "Drag", {0, 0}, {300, 300});
  auto* rec = img->gameObject()->AddComponent<Recorder>();
  Down({640, 360});
  Move({645, 360});  // under the 10 pixel threshold: no drag yet
  Move({660, 370});
  Move({700, 380});
  Up({700, 380});
  // One object handles both the press and the drag, so the release still clicks it.
  std::vector<std::string> want = {"enter", "down",  "begin", "drag", "drag",
                                   "up",    "click", "end",   "exit"};
  EXPECT_EQ(rec->events, want);
  ASSERT_EQ(rec->dragDeltas.size(), 2u);
  EXPECT_EQ(rec->dragDeltas[0], Vector2(15, 10));
  EXPECT_EQ(rec->dragDeltas[1], Vector2(40, 10));
}

TEST_F(UITest, AHandlerThatDestroysItsObjectDuringAClickLeavesTheSystemWorking) {
  Button* b = ui::CreateButton(root(), "Doomed", "X");
  GameObject* go = b->gameObject();
  b->onClick.AddListener([go] { DestroyImmediate(go); });
  auto* rec = go->AddComponent<Recorder>();  // after the button: it would get the click next
  (void)rec;
  Tap({640, 360});
  Button* next = ui::CreateButton(root(), "Next", "Y");
  int clicks = 0;
  next->onClick.AddListener([&] { ++clicks; });
  Tap({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, FullScreenBlockerSwallowsTouchesWhileActive) {
  Button* b = ui::CreateButton(root(), "Under", "U");
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Image* blocker = ui::CreateInputBlocker(root());
  Tap({640, 360});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(UISystem::Get().FindDrawn(blocker), nullptr);  // clear: nothing to draw
  blocker->gameObject()->SetActive(false);
  Tap({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, ColourTintFollowsPressAndInteractable) {
  Button* b = ui::CreateButton(root(), "Tint", "T");
  Graphic* g = b->targetGraphic.get();
  b->colors.fadeDuration = 0;
  Down({640, 360});
  EXPECT_EQ(g->canvasRendererColor(), b->colors.pressedColor);
  Up({640, 360});
  EXPECT_EQ(g->canvasRendererColor(), b->colors.normalColor);
  b->interactable = false;
  Frame();
  EXPECT_EQ(g->canvasRendererColor(), b->colors.disabledColor);
  // A canvas group above that is not interactable disables it too.
  b->interactable = true;
  root()->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Frame();
  EXPECT_FALSE(b->IsInteractable());
}

TEST_F(UITest, SliderFollowsTheFingerAndReportsChanges) {
  Slider* s = ui::CreateSlider(root(), "Volume", {300, 30});
  s->SetMinValue(0);
  s->SetMaxValue(10);
  s->SetWholeNumbers(true);
  std::vector<float> values;
  s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  Down({640 - 150 + 75, 360});  // a quarter along
  EXPECT_EQ(s->value(), 3);     // 2.5 rounds to a whole number
  Move({640 + 500, 360});       // beyond the end
  EXPECT_EQ(s->value(), 10);
  Up({640 + 500, 360});
  EXPECT_EQ(values, (std::vector<float>{3, 10}));
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax().x, 1);
  s->SetValueWithoutNotify(5);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
  EXPECT_EQ(values.size(), 2u);
  s->SetValue(NAN);
  EXPECT_EQ(s->value(), 0);
}

TEST_F(UITest, ToggleGroupKeepsOneOn) {
  GameObject* holder = ui::CreateUIObject("Group", root());
  auto* group = holder->AddComponent<ToggleGroup>();
  Toggle* a = ui::CreateToggle(root(), "A");
  Toggle* b = ui::CreateToggle(root(), "B");
  EnsureRectTransform(b->gameObject())->SetAnchoredPosition({200, 0});
  a->SetGroup(group);
  b->SetIsOnWithoutNotify(false);
  b->SetGroup(group);
  std::vector<bool> bChanges;
  b->onValueChanged.AddListener([&](bool on) { bChanges.push_back(on); });
  Tap({840, 360});
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  Tap({840, 360});  // the last one on stays on
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(bChanges, std::vector<bool>{true});
  group->allowSwitchOff = true;
  Tap({840, 360});
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UITest, JoystickReportsDirectionAndMagnitudeAndResetsOnRelease) {
  FixedJoystick* stick = ui::CreateJoystick(root(), "Stick", 200);
  Down({640, 360});
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  Move({640 + 50, 360 + 50});  // half a radius on each axis
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick->handle->anchoredPosition().x, 50, 1e-3f);
  Move({640 - 300, 360});  // far past the rim: clamped to length 1
  EXPECT_NEAR(stick->Horizontal(), -1, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), 0, 1e-4f);
  Up({640 - 300, 360});
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_EQ(stick->handle->anchoredPosition(), Vector2(0, 0));

  stick->deadZone = 0.2f;
  stick->axisOptions = Joystick::AxisOptions::Horizontal;
  Down({640 + 10, 360 + 80});  // inside the dead zone once the vertical part is dropped
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  Move({640 + 60, 360 + 80});
  EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
  EXPECT_EQ(stick->Vertical(), 0);
  stick->ResetState();
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  Up({640 + 60, 360 + 80});
}

TEST_F(UITest, ScrollViewClampsAndReportsItsNormalisedPosition) {
  // 400 x 300 view over 400 x 900 content, vertical only; top-left pivot content.
  ScrollRect* s = ui::CreateScrollView(root(), "List", {400, 300}, {400, 900});
  s->horizontal = false;
  s->movementType = ScrollRect::MovementType::Clamped;
  s->inertia = false;
  std::vector<Vector2> reported;
  s->onValueChanged.AddListener([&](Vector2 p) { reported.push_back(p); });
  Frame();
  EXPECT_NEAR(s->verticalNormalizedPosition(), 1, 1e-4f);  // at the top

  Down({640, 300});
  Move({640, 320});
  Move({640, 620});  // the drag counts from where it began (320): content up by 300
  Up({640, 620});
  Frame();
  EXPECT_NEAR(s->content->anchoredPosition().y, 300, 1e-3f);
  EXPECT_NEAR(s->verticalNormalizedPosition(), 0.5f, 1e-4f);
  ASSERT_FALSE(reported.empty());
  EXPECT_NEAR(reported.back().y, 0.5f, 1e-4f);

  // A button in the list does not click when the finger scrolls the list.
  Button* row = ui::CreateButton(s->content->transform(), "Row", "R", {400, 900});
  EnsureRectTransform(row->gameObject())->Stretch();
  int clicks = 0;
  row->onClick.AddListener([&] { ++clicks; });
  Down({640, 250});
  Move({640, 270});
  Move({640, 2000});  // far past the end: clamped at the bottom
  Up({640, 2000});
  EXPECT_EQ(clicks, 0);
  Frame();
  EXPECT_NEAR(s->content->anchoredPosition().y, 600, 1e-3f);
  EXPECT_NEAR(s->verticalNormalizedPosition(), 0, 1e-4f);

  s->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(s->content->anchoredPosition().y, 300, 1e-3f);
}

TEST_F(UITest, ElasticScrollViewSpringsBackAndCoasts) {
  ScrollRect* s = ui::CreateScrollView(root(), "List", {400, 300}, {400, 900});
  s->horizontal = false;
  Frame();
  Down({640, 360});
  Move({640, 340});
  Move({640, 200});  // pulled 140 past the top
  float pulled = s->content->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -140);  // the rubber band gives less than the finger moved
  Up({640, 200});
  Frame(60);
  EXPECT_NEAR(s->content->anchoredPosition().y, 0, 0.5f);
  EXPECT_EQ(s->velocity(), Vector2(0, 0));

  // A fast flick coasts after the finger lifts.
  Down({640, 200});
  Move({640, 220});
  Move({640, 260});
  Move({640, 300});
  float atRelease = s->content->anchoredPosition().y;
  Up({640, 300});
  Frame(3);
  EXPECT_GT(s->content->anchoredPosition().y, atRelease);
}

TEST_F(UITest, TextFieldTakesTypedTextWhileFocused) {
  InputField* f = ui::CreateInputField(root(), "Name");
  f->characterLimit = 5;
  std::string ended;
  f->onEndEdit.AddListener([&](std::string s) { ended = s; });
  Input::PushText("ab");
  Frame();
  EXPECT_EQ(f->text(), "");  // not focused yet
  Tap({640, 360});
  EXPECT_TRUE(f->isFocused());
  Input::PushText("<b>组合X2");
  Frame();
  EXPECT_EQ(f->text(), "<b>组合");
  EXPECT_EQ(f->textComponent->plainText(), "<b>组合");  // typed brackets stay text
  Input::PushKey(KeyCode::Backspace, true);
  Frame();
  EXPECT_EQ(f->text(), "<b>组");
  Input::PushKey(KeyCode::Return, true);
  Frame();
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, "<b>组");
  EXPECT_FALSE(f->placeholder->enabled());
}

}  // namespace
