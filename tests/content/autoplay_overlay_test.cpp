/*
 * Plays a user at an autoplay overlay: mouse and key events are pushed into the input, frames are
 * run so that they take effect, and the outcome is read from the overlay, the car and the engine's
 * time scale. Each test starts from one ready car and one new overlay on a screen of fixed size.
 * Pausing is checked by the flag and by the car standing still, and resuming both from the pause
 * button and from the pause screen.
 */
#include "content/autoplay_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tests/vehicles/car_fixture.h"
#include "vehicles/dravo_car_controller.h"

using namespace engine;  // NOLINT

namespace tervane {
namespace {

class AutoplayOverlayTest : public testing::CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    // Set before the overlay is created, so its layout and the pixel limits in the tests refer to
    // the same 1280 by 720 screen.
    Screen::SetSize(1280, 720);
    car = ReadyCar();
    overlay = GameObject::Create("Overlay")->AddComponent<content::AutoplayOverlay>();
    Engine::Frame();
  }
  // Press and release get a frame each, so the UI handles the button going down before it comes up
  // at the same point.
  void Tap(Vector2 p) {
    Input::PushMouseButton(0, true, p);
    Engine::Frame();
    Input::PushMouseButton(0, false, p);
    Engine::Frame();
  }
  Vector2 PauseButtonCentre() {
    return ScreenBounds(engine::EnsureRectTransform(overlay->pauseButton()->gameObject())).center();
  }

  Dravo_CarController* car = nullptr;
  content::AutoplayOverlay* overlay = nullptr;
};

TEST_F(AutoplayOverlayTest, ShowsSpeedAndGearOfTheCar) {
  EXPECT_EQ(overlay->speedText()->text, "0 km/h");
  EXPECT_EQ(overlay->gearText()->text, "Gear 1");
  Input::PushKey(KeyCode::UpArrow, true);
  RunSeconds(4);
  ASSERT_GT(car->speed, 20);
  // The cast drops the fraction, so a speed of 87.9 must read "87 km/h". The gear is counted from
  // zero in the car and from one on the label.
  EXPECT_EQ(overlay->speedText()->text, std::to_string(static_cast<int>(car->speed)) + " km/h");
  EXPECT_EQ(overlay->gearText()->text, "Gear " + std::to_string(car->currentGear + 1));
  // Drawn on top of the screen's upper-left corner.
  const DrawnGraphic* d = UISystem::Get().FindDrawn(overlay->speedText());
  ASSERT_NE(d, nullptr);
  EXPECT_LT(d->screenRect.xMin(), 200);
  EXPECT_GT(d->screenRect.yMax(), 600);
}

TEST_F(AutoplayOverlayTest, ThePauseButtonStopsAndRestartsTheRun) {
  Tap(PauseButtonCentre());
  EXPECT_TRUE(overlay->paused());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(overlay->pauseButton()->GetComponentInChildren<Text>()->text, "Resume");
  Vector3 parked = car->transform()->position();
  Engine::RunFrames(30);
  // The comparison is exact: with the time scale at 0, thirty frames may not move the car at all.
  EXPECT_EQ(car->transform()->position(), parked);
  Tap(PauseButtonCentre());
  EXPECT_FALSE(overlay->paused());
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(AutoplayOverlayTest, HeldKeysDriveTheCarUntilLetGo) {
  Input::PushKey(KeyCode::W, true);
  Input::PushKey(KeyCode::D, true);
  RunSeconds(2);
  EXPECT_TRUE(overlay->driving());
  EXPECT_EQ(car->gasInput, 1);
  EXPECT_GT(car->handSteerInput, 0.9f);
  EXPECT_GT(car->speed, 10);
  Input::PushKey(KeyCode::W, false);
  Input::PushKey(KeyCode::D, false);
  // Gas and steering are let go before the brake is pressed, so the next frame must show gas back
  // at 0 and brake at 1 together.
  Input::PushKey(KeyCode::S, true);
  Engine::Frame();
  EXPECT_EQ(car->gasInput, 0);
  EXPECT_EQ(car->brakeInput, 1);
  Input::PushKey(KeyCode::S, false);
  Engine::Frame();
  EXPECT_FALSE(overlay->driving());
}

// The pause screen comes up over the stopped run, animates although the game stands still, and
// its Resume continues the run.
TEST_F(AutoplayOverlayTest, PauseBringsUpThePauseScreenWhoseResumeContinuesTheRun) {
  content::WidgetShowcaseUIController* screen = overlay->pauseScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->IsActive());
  Tap(PauseButtonCentre());
  ASSERT_TRUE(screen->IsActive());
  Engine::RunFrames(60);
  EXPECT_EQ(screen->slide()->rectTransform->anchoredPosition(), Vector2(0, 0))
      << "slid in at time scale 0";
  Tap(ScreenBounds(EnsureRectTransform(screen->resumeButton()->gameObject())).center());
  EXPECT_FALSE(overlay->paused());
  EXPECT_EQ(Time::timeScale(), 1);
  // The screen may take some frames to leave, so it is checked for being inactive only after
  // thirty more, while the time scale is back at once.
  Engine::RunFrames(30);
  EXPECT_FALSE(screen->IsActive());
}

}  // namespace
}  // namespace tervane
